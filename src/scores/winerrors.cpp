// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/winerrors.h"

#include <algorithm>
#include <iterator>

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
    // The sync client of a folder synced with the cloud, not there or cut off.
    cloudProviderNotRunning = 362, // ERROR_CLOUD_FILE_PROVIDER_NOT_RUNNING
    cloudAuthenticationFailed = 386, // ERROR_CLOUD_FILE_AUTHENTICATION_FAILED
    cloudNetworkUnavailable = 388, // ERROR_CLOUD_FILE_NETWORK_UNAVAILABLE
    cloudProviderTerminated = 404, // ERROR_CLOUD_FILE_PROVIDER_TERMINATED
    cloudRequestTimeout = 426, // ERROR_CLOUD_FILE_REQUEST_TIMEOUT
    cloudMessageTimeout = 475, // ERROR_CLOUD_FILE_US_MESSAGE_TIMEOUT
    // The sync client busy with the file.
    cloudInUse = 391,        // ERROR_CLOUD_FILE_IN_USE
    cloudPropertyLockConflict = 397, // ERROR_CLOUD_FILE_PROPERTY_LOCK_CONFLICT
};

// Every ERROR_CLOUD_FILE_* of winerror.h (ERROR_NOT_A_CLOUD_FILE and ERROR_NOT_A_CLOUD_SYNC_ROOT
// are not about a file the client serves, and are not among them).
constexpr quint32 cloudFileErrors[] = {358, 362, 363, 364, 365, 366, 374, 375, 377, 378, 379, 380, 381, 382, 383,
                                       386, 387, 388, 389, 390, 391, 392, 393, 394, 395, 396, 397, 398, 404, 426,
                                       434, 475};

} // namespace

bool isCloudFileError(quint32 error)
{
    return std::find(std::begin(cloudFileErrors), std::end(cloudFileErrors), error) != std::end(cloudFileErrors);
}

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
    case cloudProviderNotRunning:
    case cloudAuthenticationFailed:
    case cloudNetworkUnavailable:
    case cloudProviderTerminated:
    case cloudRequestTimeout:
    case cloudMessageTimeout:
        return QStringLiteral("クラウドと同期するフォルダーの同期アプリから、ファイルを受け取れませんでした。"
                              "インターネットにつながっていて、同期アプリが動いているかを確かめてから、もう一度お試しください。");
    case cloudInUse:
    case cloudPropertyLockConflict:
        return QStringLiteral("クラウドと同期するフォルダーの同期アプリがファイルを使っています。"
                              "しばらくしてから、もう一度お試しください。");
    case 0:
        return QStringLiteral("原因の分からないエラーが起きました。");
    }
    if (isCloudFileError(error))
        return QStringLiteral("クラウドと同期するフォルダーの同期アプリが、このファイルの読み書きを受け付けませんでした（エラー番号 %1）。"
                              "同期アプリで、このファイルの状態を確かめてください。")
            .arg(error);
    return QStringLiteral("予期しないエラーが起きました（エラー番号 %1）。").arg(error);
}

} // namespace scorefile
