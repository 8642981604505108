// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/winerrors.h"

namespace scorefile {

namespace {

// The codes of winerror.h, by value, so the table builds where that header is missing.
enum : quint32 {
    fileNotFound = 2,        // ERROR_FILE_NOT_FOUND
    pathNotFound = 3,        // ERROR_PATH_NOT_FOUND
    accessDenied = 5,        // ERROR_ACCESS_DENIED
    invalidDrive = 15,       // ERROR_INVALID_DRIVE
    writeProtect = 19,       // ERROR_WRITE_PROTECT
    notReady = 21,           // ERROR_NOT_READY
    crc = 23,                // ERROR_CRC
    writeFault = 29,         // ERROR_WRITE_FAULT
    readFault = 30,          // ERROR_READ_FAULT
    sharingViolation = 32,   // ERROR_SHARING_VIOLATION
    lockViolation = 33,      // ERROR_LOCK_VIOLATION
    handleDiskFull = 39,     // ERROR_HANDLE_DISK_FULL
    devNotExist = 55,        // ERROR_DEV_NOT_EXIST
    diskFull = 112,          // ERROR_DISK_FULL
    invalidName = 123,       // ERROR_INVALID_NAME
    filenameTooLong = 206,   // ERROR_FILENAME_EXCED_RANGE
    fileTooLarge = 223,      // ERROR_FILE_TOO_LARGE
    directory = 267,         // ERROR_DIRECTORY
    deletePending = 303,     // ERROR_DELETE_PENDING
    deviceNotConnected = 1167, // ERROR_DEVICE_NOT_CONNECTED
    userMappedFile = 1224,   // ERROR_USER_MAPPED_FILE
    quotaExceeded = 1295,    // ERROR_DISK_QUOTA_EXCEEDED
};

} // namespace

QString windowsReasonFor(quint32 error)
{
    switch (error) {
    case accessDenied:
        return QStringLiteral("このファイルまたはフォルダーにアクセスする権限がありません。");
    case sharingViolation:
    case lockViolation:
    case userMappedFile:
    case deletePending:
        // Common on Windows: an editor, a virus scanner or a backup program holds the file.
        return QStringLiteral("ファイルがほかのプログラムで開かれています。そのプログラムを閉じてから、もう一度お試しください。");
    case diskFull:
    case handleDiskFull:
        return QStringLiteral("ディスクの空き容量が足りません。");
    case quotaExceeded:
        return QStringLiteral("ディスクの使用量が割り当て（クォータ）の上限に達しています。");
    case writeProtect:
        return QStringLiteral("ディスクが書き込み禁止になっています。");
    case pathNotFound:
    case fileNotFound:
    case invalidDrive:
        return QStringLiteral("ファイルのある場所（フォルダーまたはドライブ）が見つかりません。");
    case notReady:
    case devNotExist:
    case deviceNotConnected:
        return QStringLiteral("ドライブの準備ができていないか、取り外されています。");
    case crc:
    case readFault:
    case writeFault:
        return QStringLiteral("ディスクの読み書き中にエラーが起きました。");
    case filenameTooLong:
        return QStringLiteral("ファイルのある場所を示すパスが長すぎます。");
    case invalidName:
        return QStringLiteral("ファイルのある場所を示すパスに使えない文字が含まれています。");
    case fileTooLarge:
        return QStringLiteral("ファイルの大きさが上限を超えてしまいます。");
    case directory:
        return QStringLiteral("同じ名前のフォルダーまたはデバイスがあります。");
    case 0:
        return QStringLiteral("原因の分からないエラーが起きました。");
    }
    return QStringLiteral("予期しないエラーが起きました（エラー番号 %1）。").arg(error);
}

} // namespace scorefile
