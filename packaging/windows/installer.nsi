# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows installer: a per-user install under the user's local application folder, with
# no administrator, a Start-menu shortcut, an entry in the list of installed programs and an
# uninstaller, in Japanese and English. Made by tools/windows/package.sh with makensis:
#   -DVERSION=1.0 -DVERSION_QUAD=1.0.0.0 -DPAYLOAD=folder -DFILES=files.nsh -DUNFILES=unfiles.nsh
#   -DRULES_UPDATE=rules-update.exe -DICON=dreb-game.ico -DSIZE_KB=n -DOUTFILE=setup.exe
#
# The program goes to $LOCALAPPDATA\Programs\Dreb Game, or to a folder the player chooses, and
# is replaced on every install. A chosen folder that already holds other files gets a folder
# of the game's own inside it, and a reinstall goes where the game already is: so the
# installer never overwrites a file it did not put there, and the uninstaller, which takes
# away only the files on its list, finds all of them in the one folder it knows.
#
# The player's files (the score file and the rules text) live in $APPDATA\Dreb Game, the
# folder the shortcut starts the game in: the game keeps its files in the folder it runs in,
# and the program's folder is no place for them. No install, reinstall or uninstall ever
# deletes or changes the score file; the rules text is brought up to date only when the
# player has not edited it (rules-update.exe).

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
# Written into the program's folder by every install, and taken away by its uninstaller: the
# game's own mark on a folder it was installed in.
!define MARKER "dreb-game-install.txt"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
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
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderOnReinstall
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckFolder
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

LangString FolderTaken ${LANG_JAPANESE} "フォルダー $INSTDIR と、その中のフォルダー「${APP}」には、ほかのファイルがあります。空のフォルダーを選んでください。"
LangString FolderTaken ${LANG_ENGLISH} "The folder $INSTDIR, and the folder ${APP} in it, already hold other files. Choose an empty folder."
LangString AlreadyThere ${LANG_JAPANESE} "${APP} は $INSTDIR にインストールされているので、そのフォルダーで新しい版にします。別のフォルダーに移すときは、先にアンインストールしてください。"
LangString AlreadyThere ${LANG_ENGLISH} "${APP} is installed in $INSTDIR and is brought up to date there. To move it to another folder, uninstall it first."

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

# The folder asked for (the default, or setup.exe /D=...), for the log when a reinstall goes
# elsewhere; and 1 in Reinstall when the game is installed already.
Var Asked
Var Reinstall

# Pushes 1 when the folder on the stack is an install of the game: the folder the uninstall
# entry names, with the program in it, or a folder with the game's own mark. A folder that merely
# holds a dreb-game.exe and some uninstall.exe (the zip unpacked beside another program) is the
# player's: nothing there is ever run or written over.
Function IsGameFolder
  Exch $0
  Push $1
  ReadRegStr $1 HKCU "${UNINST_KEY}" "InstallLocation"
  ${If} ${FileExists} "$0\${MARKER}"
    StrCpy $0 1
  ${ElseIf} $1 != ""
  ${AndIf} $1 == $0
  ${AndIf} ${FileExists} "$0\${EXE}"
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

# Pushes 1 when the folder on the stack may take the game: not there yet, empty, or an install
# of the game. FindFirstFile lists every entry, hidden and system ones too; "." and ".." are
# the only ones that are not the player's.
Function IsFreeFolder
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $0
  Call IsGameFolder
  Pop $1
  ${If} $1 == 0
    StrCpy $1 1
    ClearErrors
    FindFirst $2 $3 "$0\*"
    ${DoUntil} ${Errors}
      ${If} $3 != "."
      ${AndIf} $3 != ".."
        StrCpy $1 0
        ${Break}
      ${EndIf}
      FindNext $2 $3
    ${Loop}
    FindClose $2
  ${EndIf}
  StrCpy $0 $1
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

# $INSTDIR as chosen when that folder is free, otherwise the folder "Dreb Game" inside it when
# that one is. Neither: the error flag set and $INSTDIR unchanged.
Function OwnFolder
  Push $0
  Push $1
  StrCpy $1 $INSTDIR
  Push $1
  Call IsFreeFolder
  Pop $0
  ${If} $0 == 0
    StrCpy $0 $INSTDIR "" -1
    ${If} $0 == "\"
      StrCpy $1 "$INSTDIR${APP}"
    ${Else}
      StrCpy $1 "$INSTDIR\${APP}"
    ${EndIf}
    Push $1
    Call IsFreeFolder
    Pop $0
  ${EndIf}
  ClearErrors
  ${If} $0 == 1
    StrCpy $INSTDIR $1
  ${Else}
    SetErrors
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

Function .onInit
  ${IfNot} ${Silent}
    !insertmacro MUI_LANGDLL_DISPLAY
  ${EndIf}
  !insertmacro RefuseWhileTheGameRuns

  # One install at a time, in the folder its uninstall entry names: a second copy elsewhere
  # would leave the first one's files where no uninstaller looks for them again. An entry
  # whose folder no longer holds the game is a stale one: the install goes where asked.
  StrCpy $Asked $INSTDIR
  StrCpy $Reinstall 0
  ReadRegStr $0 HKCU "${UNINST_KEY}" "InstallLocation"
  ${If} $0 != ""
    Push $0
    Call IsGameFolder
    Pop $Reinstall
    ${If} $Reinstall == 1
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}
FunctionEnd

Function SkipFolderOnReinstall
  ${If} $Reinstall == 1
    Abort
  ${EndIf}
FunctionEnd

# The player stays on the page until the folder chosen, or one of the game's own in it, is free.
Function CheckFolder
  Call OwnFolder
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderTaken)"
    Abort
  ${EndIf}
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
  # Again for a silent install, which has no pages; the same folder again after the page.
  Call OwnFolder
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(FolderTaken)" /SD IDOK
    SetErrorLevel 3
    Abort
  ${EndIf}
  ${If} $Reinstall == 1
  ${AndIf} $Asked != $INSTDIR
    DetailPrint "$(AlreadyThere)"
  ${EndIf}

  # An earlier install's own uninstaller takes away what that version put here, so that no
  # file the new version no longer has stays behind; it never touches the player's folder.
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  ${EndIf}

  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  FileOpen $0 "$INSTDIR\${MARKER}" w
  FileWrite $0 "${APP} ${VERSION}$\r$\n"
  FileClose $0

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

# Only the files the installer put here, one by one, and the folder only when nothing else is
# left in it: a score file the player made by starting the program in this folder stays, and
# so does the folder then. The shortcut and the entries go only when the entry names this
# folder: an uninstaller left in another folder never takes away the install the entry names.
Section "Uninstall"
  DetailPrint "$(KeptText)"
  !include "${UNFILES}"
  Delete "$INSTDIR\${MARKER}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ReadRegStr $0 HKCU "${UNINST_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    Delete "${SHORTCUT}"
    DeleteRegKey HKCU "${UNINST_KEY}"
    DeleteRegKey HKCU "${OWN_KEY}"
  ${EndIf}
SectionEnd
