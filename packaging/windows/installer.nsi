# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows installer: a per-user install under the user's local application folder, with
# no administrator, a Start-menu shortcut, an entry in the list of installed programs and an
# uninstaller, in Japanese and English. Made by tools/windows/package.sh with makensis:
#   -DVERSION=1.0 -DVERSION_QUAD=1.0.0.0 -DPAYLOAD=folder -DFILES=files.nsh -DUNFILES=unfiles.nsh
#   -DRULES_UPDATE=rules-update.exe -DICON=dreb-game.ico -DSIZE_KB=n -DOUTFILE=setup.exe
#
# The program goes to $LOCALAPPDATA\Programs\Dreb Game and is replaced on every install. The
# player's files (the score file and the rules text) live in $APPDATA\Dreb Game, the folder
# the shortcut starts the game in: the game keeps its files in the folder it runs in, and the
# program's folder is no place for them. No install, reinstall or uninstall ever deletes or
# changes the score file; the rules text is brought up to date only when the player has not
# edited it (rules-update.exe).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS all

!define APP "Dreb Game"
!define EXE "dreb-game.exe"
!define PUBLISHER "The Dreb Game developers"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\DrebGame"
!define OWN_KEY "Software\Dreb Game"
!define DATA_DIR "$APPDATA\${APP}"
!define SHORTCUT "$SMPROGRAMS\${APP}.lnk"
# Held by every running copy of the game (src/ui/app.cpp).
!define RUNNING_MUTEX "Local\DrebGameRunning"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
BrandingText "${APP} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "${APP}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${APP} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}. Licence: GNU GPL version 3 or later"

!include MUI2.nsh
!include LogicLib.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
# The language chosen at install is the uninstaller's too.
!define MUI_LANGDLL_REGISTRY_ROOT HKCU
!define MUI_LANGDLL_REGISTRY_KEY "${OWN_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "Installer Language"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$(FinishText)"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunGame
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(KeptText)"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

# The first is the one used when the system's language is neither.
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_RESERVEFILE_LANGDLL

LangString FinishText ${LANG_JAPANESE} "${APP} をインストールしました。$\r$\n$\r$\nスタートメニューの「${APP}」から起動できます。得点の記録とルールの説明のファイルは、次のフォルダーに保存されます。$\r$\n${DATA_DIR}"
LangString FinishText ${LANG_ENGLISH} "${APP} has been installed.$\r$\n$\r$\nStart it from ${APP} in the Start menu. Its score file and rules text are kept in$\r$\n${DATA_DIR}"
LangString KeptText ${LANG_JAPANESE} "${APP} をアンインストールします。得点の記録（Dreb-得点.DAT）とルールの説明（Dreb-HLP.TXT）は消さずに、次のフォルダーに残します。$\r$\n${DATA_DIR}"
LangString KeptText ${LANG_ENGLISH} "${APP} will be uninstalled. The score file (Dreb-得点.DAT) and the rules text (Dreb-HLP.TXT) are kept in$\r$\n${DATA_DIR}"
LangString RulesCopied ${LANG_JAPANESE} "ルールの説明を ${DATA_DIR} にコピーしました。"
LangString RulesCopied ${LANG_ENGLISH} "The rules text was copied to ${DATA_DIR}."
LangString RulesReplaced ${LANG_JAPANESE} "${DATA_DIR} のルールの説明を新しい版に置き換えました。"
LangString RulesReplaced ${LANG_ENGLISH} "The rules text in ${DATA_DIR} was brought up to date."
LangString RulesKept ${LANG_JAPANESE} "${DATA_DIR} のルールの説明はそのまま残しました。"
LangString RulesKept ${LANG_ENGLISH} "The rules text in ${DATA_DIR} was left as it is."
LangString RulesFailed ${LANG_JAPANESE} "ルールの説明を ${DATA_DIR} にコピーできませんでした。"
LangString RulesFailed ${LANG_ENGLISH} "The rules text could not be copied to ${DATA_DIR}."

LangString GameRunning ${LANG_JAPANESE} "${APP} が起動しています。ゲームを終了してから「再試行」を押してください。"
LangString GameRunning ${LANG_ENGLISH} "${APP} is running. Quit the game, then press Retry."

# A running game's program and DLLs cannot be replaced or removed: half of them would be. The
# player is asked to quit it first; a silent run ends with status 2 and changes nothing.
!macro RefuseWhileTheGameRuns
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
    ${If} $0 == 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(GameRunning)" /SD IDCANCEL IDRETRY`
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Loop}
!macroend

Function .onInit
  ${IfNot} ${Silent}
    !insertmacro MUI_LANGDLL_DISPLAY
  ${EndIf}
  !insertmacro RefuseWhileTheGameRuns
FunctionEnd

Function un.onInit
  !insertmacro MUI_UNGETLANGUAGE
  !insertmacro RefuseWhileTheGameRuns
FunctionEnd

# As the shortcut does: in the player's folder.
Function RunGame
  SetOutPath "${DATA_DIR}"
  Exec '"$INSTDIR\${EXE}"'
FunctionEnd

Section
  # An earlier install's own uninstaller takes away what that version put here, so that no
  # file the new version no longer has stays behind; it never touches the player's folder.
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  ${EndIf}

  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "${DATA_DIR}"
  InitPluginsDir
  File "/oname=$PLUGINSDIR\rules-update.exe" "${RULES_UPDATE}"
  ClearErrors
  ExecWait '"$PLUGINSDIR\rules-update.exe" "$INSTDIR\Dreb-HLP.TXT" "${DATA_DIR}\Dreb-HLP.TXT"' $0
  ${If} ${Errors}
    StrCpy $0 4 ; the helper did not start at all
  ${EndIf}
  # What became of the player's rules text (rules-update.exe's status, or 4), for anyone asking later.
  WriteRegDWORD HKCU "${OWN_KEY}" "Rules text update" $0
  ${Switch} $0
    ${Case} 0
      DetailPrint "$(RulesKept)"
      ${Break}
    ${Case} 1
      DetailPrint "$(RulesCopied)"
      ${Break}
    ${Case} 2
      DetailPrint "$(RulesReplaced)"
      ${Break}
    ${Default}
      DetailPrint "$(RulesFailed)"
  ${EndSwitch}

  # The shortcut's working folder is the player's folder: there the game keeps its files.
  SetOutPath "${DATA_DIR}"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 SW_SHOWNORMAL "" "${APP} ${VERSION}"
  SetOutPath "$INSTDIR"

  # The uninstaller speaks the language of the install, silent ones too, without asking.
  WriteRegStr HKCU "${OWN_KEY}" "Installer Language" $LANGUAGE
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
SectionEnd

# Only the files the installer put here, one by one: a score file the player made by starting
# the program in this folder stays, and so does the folder then.
Section "Uninstall"
  DetailPrint "$(KeptText)"
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINST_KEY}"
  DeleteRegKey HKCU "${OWN_KEY}"
SectionEnd
