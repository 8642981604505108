// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The fonts in the browser, all in one place. The browser offers Qt none of the system's: the
// page packs the ones the game draws with on Linux (IPA PGothic everywhere, IPA Gothic in the
// rules text, Liberation Serif in the difficulty label), cut down to the characters of the
// game's own texts (tools/web/game-text.py). The whole IPA PGothic, twelve times their size, is
// fetched only when text of the player's needs a glyph they lack: a name typed in other kanji,
// the names of a score file taken in, a file's name in a message.
#include "ui/fonts.h"

#include "ui/page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>
#include <cstdio>
#include <emscripten.h>

namespace ui {
namespace {

enum class Whole { NotAsked, In, Failed };
Whole whole = Whole::NotAsked;

void say(const QString &line)
{
    std::fprintf(stderr, "dreb-game: %s\n", qPrintable(line));
    std::fflush(stderr);
}

// A character the fonts in hand draw as an empty box (spaces need no glyph).
bool lacksGlyphs(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QFontMetrics metrics(defaultFont());
    for (const char32_t c : text.toUcs4())
        if (c > 0x20 && c != 0x3000 && !QChar::isSpace(c) && !metrics.inFontUcs4(c))
            return true;
    return false;
}

// The .ttf files of a folder. Not by a name filter: QDir matches one with a regular expression,
// and compiling the first one cost 20 ms of the 200 between main() and the title screen.
QStringList fontFiles(const QDir &folder)
{
    QStringList names = folder.entryList(QDir::Files);
    names.removeIf([](const QString &name) { return !name.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive); });
    return names;
}

// The whole fonts the page wrote to /fonts/whole/, each taken in under the same family as its
// subset, which it then stands for. Returns how many were added.
int addWholeFonts()
{
    const QDir folder(QStringLiteral("/fonts/whole"));
    int added = 0;
    for (const QString &name : fontFiles(folder)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
        file.close();
        file.remove();
        say(QStringLiteral("whole font %1: %2")
                .arg(name, id < 0 ? QStringLiteral("UNREADABLE")
                                  : QFontDatabase::applicationFontFamilies(id).join(QLatin1Char(','))));
        if (id >= 0)
            ++added;
    }
    if (added) {
        whole = Whole::In;
        // Text laid out already (a line edit's, a text box's) holds the subset's glyph numbers,
        // which the whole font numbers otherwise: each widget lays its text out again.
        if (qApp)
            for (QWidget *w : QApplication::allWidgets()) {
                QEvent changed(QEvent::FontChange);
                QCoreApplication::sendEvent(w, &changed);
                w->update();
            }
    }
    return added;
}

// Every window, as it shows, with the text it shows: a box telling a file's name, the ranking
// window with names, before the player sees boxes for characters.
class GlyphWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (whole != Whole::NotAsked || event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow())
            return false;
        QString text = window->windowTitle();
        for (QLabel *label : window->findChildren<QLabel *>())
            text += label->text();
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
            text += button->text();
        for (QLineEdit *line : window->findChildren<QLineEdit *>())
            text += line->text();
        for (QListWidget *list : window->findChildren<QListWidget *>())
            for (int i = 0; i < list->count(); ++i)
                text += list->item(i)->text();
        needGlyphsFor(text);
        return false;
    }
};

} // namespace

void addFonts()
{
    const QDir fonts(QStringLiteral("/fonts"));
    for (const QString &name : fontFiles(fonts))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
    say(QStringLiteral("fonts %1").arg(QFontDatabase::families().join(QLatin1Char(','))));
    say(QStringLiteral("the game's font is %1").arg(QFontInfo(defaultFont()).family()));
    // Installed after the window log's watch, so that it runs first: the log then finds the
    // glyphs it checks.
    static GlyphWatch *watch = nullptr;
    if (!watch && qApp) {
        watch = new GlyphWatch(qApp);
        qApp->installEventFilter(watch);
    }
}

void needGlyphsFor(const QString &text)
{
    // Asked once: a fetch that failed (offline with no copy kept) is not waited for again.
    if (whole != Whole::NotAsked || !lacksGlyphs(text) || !page::offers("wholeFont"))
        return;
    whole = Whole::Failed;
    say(QStringLiteral("whole font asked for \"%1\"").arg(text.left(80)));
    const QString answer = page::run("wholeFont");
    if (answer.startsWith(QStringLiteral("error:")) || addWholeFonts() == 0)
        say(QStringLiteral("whole font not here: %1").arg(answer));
}

} // namespace ui

// Takes in the whole fonts written to /fonts/whole/ (the game's own fetch does, and a test may
// bring them the same way). Returns how many were added.
extern "C" EMSCRIPTEN_KEEPALIVE int dreb_add_whole_fonts() { return ui::addWholeFonts(); }
