// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/browserstore.h"

#include "rules/rulesfile.h"
#include "ui/page.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QString>

namespace browserstore {

namespace {

// The page's answer: empty when done, "off" where the browser gave the page no storage when it
// opened (the page said so then, and the game keeps its folder for this visit alone), or
// "error:" and the name of the browser's exception.
SystemError errorOf(const QString &answer)
{
    if (answer.isEmpty() || answer == u"off")
        return {};
    const QStringView name = QStringView(answer).sliced(answer.indexOf(u':') + 1);
    if (name == u"QuotaExceededError")
        return SystemError::browser(SystemError::StorageFull);
    if (name == u"SecurityError" || name == u"NotAllowedError" || name == u"InvalidStateError")
        return SystemError::browser(SystemError::StorageRefused);
    // The page's own time limit on a job of the storage (page.js): it never answered.
    if (name == u"TimeoutError")
        return SystemError::browser(SystemError::StorageTimedOut);
    return SystemError::browser(SystemError::StorageFailed);
}

bool kept() { return ui::page::offers("keep"); }

} // namespace

Locked lock(int waitMs)
{
    if (!kept())
        return Locked::Yes;
    // "none": a browser without the page's lock (an old one, or a page not served over https)
    // runs each tab's saves unordered, as a desktop without file locks would.
    const QString answer = ui::page::run("lock", QString::number(waitMs));
    return answer == u"busy" ? Locked::Busy : Locked::Yes;
}

void unlock()
{
    if (kept())
        ui::page::post("unlock");
}

SystemError load()
{
    if (!kept())
        return {};
    const SystemError error = errorOf(ui::page::run("load"));
    // What the browser keeps may predate this version's rules text, or have none.
    installRules();
    return error;
}

Kept keep(SystemError *error)
{
    if (!kept())
        return Kept::Yes;
    const QString answer = ui::page::run("keep");
    if (answer == u"off")
        return Kept::ForThisVisit;
    if (answer == u"stale")
        return Kept::Stale;
    *error = errorOf(answer);
    if (*error == SystemError{})
        return Kept::Yes;
    load();
    return Kept::Failed;
}

void installRules()
{
    QFile shipped(QStringLiteral("/dreb-game-shipped/") + rules::fileName);
    if (!shipped.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = shipped.readAll();
    QFile copy(rules::fileName);
    if (!copy.exists()) {
        // Nothing to keep whole: written in place, which spares the temporary file's random
        // name at every start-up, and taken away again if the write fails, since a copy there
        // would count as the player's own text from then on.
        if (copy.open(QIODevice::WriteOnly) && copy.write(text) == text.size() && copy.flush())
            return;
        copy.close();
        copy.remove();
        return;
    }
    if (!copy.open(QIODevice::ReadOnly))
        return;
    const QByteArray sum = QCryptographicHash::hash(copy.readAll(), QCryptographicHash::Sha256).toHex();
    // A text the player changed (or this very one) stays.
    if (!QByteArray(" " DREB_SHIPPED_BEFORE " ").contains(" " + sum + " "))
        return;
    QSaveFile update(rules::fileName);
    if (update.open(QIODevice::WriteOnly) && update.write(text) == text.size())
        update.commit();
}

} // namespace browserstore
