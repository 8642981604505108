// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/scorefile.h"
#include "scores/winerrors.h"

#include <QStringList>

#include <cerrno>

namespace scorefile {

namespace {

QString unknownReason() { return QStringLiteral("原因の分からないエラーが起きました。"); }

QString posixReasonFor(int error)
{
#ifdef Q_OS_WIN
    Q_UNUSED(error);
    return unknownReason(); // Windows' own layer never gives errno values
#else
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("このファイルまたはフォルダーにアクセスする権限がありません。");
    case EROFS:
        return QStringLiteral("ディスクが読み取り専用になっています。");
    case ENOSPC:
        return QStringLiteral("ディスクの空き容量が足りません。");
    case EDQUOT:
        return QStringLiteral("ディスクの使用量が割り当て（クォータ）の上限に達しています。");
    case EFBIG:
        return QStringLiteral("ファイルの大きさが上限を超えてしまいます。");
    case EISDIR:
    case ENXIO:
    case ENODEV:
        return QStringLiteral("同じ名前のフォルダーまたはデバイスがあります。");
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("ファイルがほかのプログラムで使用中です。");
    case 0:
        return unknownReason();
    }
    return QStringLiteral("予期しないエラーが起きました（エラー番号 %1）。").arg(error);
#endif
}

// A save the browser keeps only in the page: the player can still carry the table away.
QString forThisVisitOnly()
{
    return QStringLiteral("このブラウザーはこのページにデータの保存を許可していないため、ページを閉じると消えます。"
                          "残しておくには、ページの「得点ファイルを保存…」で得点ファイルを保存してください。");
}

QString browserReasonFor(quint32 error)
{
    switch (error) {
    case SystemError::StorageRefused:
        return QStringLiteral("ブラウザーが、このページにデータの保存を許可していません。");
    case SystemError::StorageFull:
        return QStringLiteral("ブラウザーの保存領域がいっぱいです。");
    case SystemError::StorageTimedOut:
        return QStringLiteral("ブラウザーの保存領域が、時間内に応答しませんでした。");
    }
    return QStringLiteral("ブラウザーの保存領域に書き込めませんでした。");
}

} // namespace

QString reasonFor(SystemError error)
{
    switch (error.system) {
    case SystemError::System::Browser:
        return browserReasonFor(error.code);
    case SystemError::System::Posix:
        return posixReasonFor(int(error.code));
    case SystemError::System::Windows:
        return windowsReasonFor(error.code);
    case SystemError::System::None:
        break;
    }
    return unknownReason();
}

namespace {

using Kind = Fault::Kind;

// The first line: what went wrong, and why.
QString whatWentWrong(const Fault &f)
{
    switch (f.kind) {
    case Kind::None:
        break;
    case Kind::NotAFile:
        return QStringLiteral("得点記録ファイル「%1」を使えません。").arg(fileName) + reasonFor(f.error);
    case Kind::CannotRead:
        return QStringLiteral("得点記録ファイル「%1」を読み込めませんでした。").arg(fileName) + reasonFor(f.error);
    case Kind::Malformed:
        return QStringLiteral("得点記録ファイル「%1」の内容が正しくありません（%2）。").arg(fileName, f.detail);
    case Kind::CannotKeepOriginal:
        return QStringLiteral("得点記録ファイル「%1」を書き直す前に、元のファイルを別の名前で残せませんでした。")
                   .arg(fileName)
               + (f.detail.isEmpty() ? reasonFor(f.error) : f.detail);
    case Kind::CannotWrite:
        return QStringLiteral("得点記録ファイル「%1」に書き込めませんでした。").arg(fileName) + reasonFor(f.error);
    case Kind::ReadOnly:
        return QStringLiteral("得点記録ファイル「%1」は読み取り専用になっているため、書き換えませんでした。")
            .arg(fileName);
    case Kind::Busy:
        return QStringLiteral("得点記録ファイル「%1」に書き込めませんでした。ほかに起動している Dreb Game "
                              "が使用中のまま、応答がありません。")
            .arg(fileName);
    case Kind::LockTaken:
        // Every copy of the game takes its turn through that name; something else stands there.
        return QStringLiteral("得点記録ファイル「%1」に書き込めませんでした。同じフォルダーの「%2」が "
                              "Dreb Game の使えるファイルではないため、ほかに起動している Dreb Game "
                              "と順番に書き込むことができません。")
            .arg(fileName, lockName);
    case Kind::LockReadOnly:
        return QStringLiteral("得点記録ファイル「%1」に書き込めませんでした。同じフォルダーの「%2」が読み取り専用に"
                              "なっているため、ほかに起動している Dreb Game と順番に書き込むことができません。")
            .arg(fileName, lockName);
    }
    return QString();
}

const QString crlf = QStringLiteral("\r\n");

QString moveTheNameAway()
{
    return QStringLiteral("この名前のフォルダーなどを移すか名前を変えると、得点を記録できるようになります。");
}

} // namespace

QString readMessage(const Fault &read)
{
    switch (read.kind) {
    case Kind::None:
        return QString();
    case Kind::NotAFile:
        return whatWentWrong(read) + crlf + moveTheNameAway();
    case Kind::Malformed:
        return whatWentWrong(read) + crlf
               + QStringLiteral("読み取れた記録だけを使います。次に得点を記録するとき、元のファイルは消さずに"
                                "別の名前（「%1」など）で残します。")
                     .arg(backupName);
    default:
        return whatWentWrong(read) + crlf + QStringLiteral("このままでは得点を記録できません。");
    }
}

QString gameEndMessage(const GameEnd &end)
{
    if (end.read.fault.unreadable() || end.written.read.fault.unreadable()) {
        // Nothing was written: the table read was empty, and writing it would lose the file.
        const Fault &read = end.read.fault.unreadable() ? end.read.fault : end.written.read.fault;
        QString text = whatWentWrong(read) + crlf + QStringLiteral("今回の得点は記録されていません。");
        return read.kind == Kind::NotAFile ? text + moveTheNameAway() : text;
    }
    const Parsed &read = end.written.read;
    const Fault &write = end.written.fault;
    // A file marked read-only stays as it was meant to; when this game had no score for it
    // and nothing is wrong with it, there is nothing to tell.
    if (write.kind == Kind::ReadOnly && !end.asked && !read.fault.failed())
        return QString();
    const QString notInTopFive = QStringLiteral("今回の得点は上位５位に入っていないので、記録は変わりません。");
    QStringList lines;
    if (read.fault.failed() && write.kind != Kind::Busy)
        lines << whatWentWrong(read.fault);
    if (end.asked && !end.entered && end.written.changed)
        lines << QStringLiteral("名前の入力中に、ほかに起動している Dreb Game が得点を記録しました。");
    if (write.failed()) {
        lines << whatWentWrong(write);
        QString outcome = end.asked ? QStringLiteral("今回の得点は記録されていません。") : notInTopFive;
        // Only where there was a file: a first save has nothing to keep.
        if (read.existed)
            outcome += read.fault.failed() ? QStringLiteral("元のファイルはそのまま残っています。")
                                           : QStringLiteral("これまでの記録はそのまま残っています。");
        lines << outcome;
        if (write.kind == Kind::LockTaken)
            lines << moveTheNameAway();
        if (write.kind == Kind::LockReadOnly)
            lines << QStringLiteral("「%1」の読み取り専用を外すと、得点を記録できるようになります。").arg(lockName);
    } else if (read.fault.failed()) {
        lines << (end.entered ? QStringLiteral("読み取れた記録をもとにファイルを作り直し、今回の得点も記録しました。")
                              : QStringLiteral("読み取れた記録をもとにファイルを作り直しました。"))
                     + QStringLiteral("元のファイルは「%1」として残してあります。").arg(end.written.keptAs);
    } else if (end.asked && !end.entered) {
        lines << notInTopFive;
    }
    if (!write.failed() && end.entered && end.written.onlyForThisVisit)
        lines << QStringLiteral("今回の得点は記録しましたが、") + forThisVisitOnly();
    return lines.join(crlf);
}

QString takenMessage(const Taken &taken)
{
    const QString unchanged = QStringLiteral("保存されている記録は変わりません。");
    if (taken.parsed.fault.failed())
        return QStringLiteral("「%1」は得点記録ファイルとして読み込めませんでした（%2）。")
                   .arg(taken.name, taken.parsed.fault.detail)
               + crlf + unchanged;
    const Written &written = taken.written;
    if (written.read.fault.unreadable())
        return whatWentWrong(written.read.fault) + crlf + QStringLiteral("読み込んだ記録は保存されていません。");
    if (written.fault.failed())
        return whatWentWrong(written.fault) + crlf + QStringLiteral("読み込んだ記録は保存されていません。") + unchanged;
    QStringList lines;
    if (!written.keptAs.isEmpty())
        lines << QStringLiteral("読み込んだ記録を保存しました。それまでのファイルは内容が正しくなかったため、「%1」として残してあります。")
                     .arg(written.keptAs);
    if (written.onlyForThisVisit)
        lines << QStringLiteral("読み込んだ記録は使えますが、") + forThisVisitOnly();
    return lines.join(crlf);
}

QString replaceQuestion(const QString &name)
{
    return QStringLiteral("「%1」の記録で、保存されている得点の記録をすべて置き換えます。よろしいですか？").arg(name) + crlf
           + QStringLiteral("「いいえ」を選ぶと、保存されている記録はそのまま残ります。") + crlf
           + QStringLiteral("いまの記録を残しておくには、先に「いいえ」を選び、ページの「得点ファイルを保存…」でコピーを保存してください。");
}

} // namespace scorefile
