// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/systemservices.h"

#include "ui/innermostloop.h"
#include "ui/modal.h"
#ifdef Q_OS_WASM
#include "ui/page.h"
#include "ui/windowlog.h"

#include <QJsonDocument>
#include <QJsonObject>
#endif

#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <cstring>

namespace ui {

double SystemClock::secondsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

SystemRandom::SystemRandom() : m_engine(std::random_device{}()) { }

double SystemRandom::next()
{
    // 53 random bits: uniform in [0, 1), never 1.
    return double(m_engine() >> 11) * (1.0 / 9007199254740992.0);
}

void SystemRandom::reseed(double clockSeconds)
{
    quint64 bits = 0;
    static_assert(sizeof bits == sizeof clockSeconds);
    std::memcpy(&bits, &clockSeconds, sizeof bits);
    m_engine.seed(bits);
}

namespace {
QString withNewlines(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
} // namespace

// A box's text may carry a name the player chose (a file's name): Qt would take a first line
// holding a tag as rich text, and open the links in it. The game's boxes show their text as it is.
void SystemDialogs::errorBox(QWidget *parent, const QString &text, const QString &title)
{
    const KeyboardReturn keyboardBack(parent);
    QMessageBox box(QMessageBox::Critical, title, withNewlines(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool SystemDialogs::questionBox(QWidget *parent, const QString &text, const QString &title)
{
    const KeyboardReturn keyboardBack(parent);
    QMessageBox box(QMessageBox::Question, title, withNewlines(text), QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    // The words of the system's own Japanese boxes, with their access keys.
    QPushButton *yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QString SystemDialogs::inputBox(QWidget *parent, const QString &prompt, const QString &title)
{
    const KeyboardReturn keyboardBack(parent);
#ifdef Q_OS_WASM
    // The browser's Qt drops what the system's input method composes, so a name in kanji could
    // not be typed into a Qt box: the page draws this one, with the same title, prompt and rules.
    if (page::offers("inputBox")) {
        logPageBox(title);
        const QJsonObject asked{{QStringLiteral("title"), title}, {QStringLiteral("prompt"), prompt}};
        const QJsonObject answer =
            QJsonDocument::fromJson(
                page::run("inputBox", QString::fromUtf8(QJsonDocument(asked).toJson()), page::Wait::AsABox).toUtf8())
                .object();
        return answer.value(QStringLiteral("ok")).toBool() ? answer.value(QStringLiteral("text")).toString()
                                                           : QString();
    }
#endif
    QInputDialog box(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                 | Qt::WindowCloseButtonHint);
    box.setWindowTitle(title);
    box.setLabelText(withNewlines(prompt));
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(QString());
    // Fixed like the system's own input box: a window manager then offers no maximize button.
    box.adjustSize(); // builds the box's layout
    box.layout()->setSizeConstraint(QLayout::SetFixedSize);
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

void SystemDialogs::beep() { QApplication::beep(); }

void SystemEvents::doEvents()
{
    const WaitScope waiting;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SystemEvents::idle(int maxMs)
{
    const WaitScope waiting;
    // A precise single shot makes sure the wait ends in time even when nothing else comes.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    QObject::connect(&wake, &QTimer::timeout, &wakeWaitingLoop);
    wake.start(maxMs);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
}

Services &systemServices()
{
    static SystemClock clock;
    static SystemRandom random;
    static SystemDialogs dialogs;
    static SystemEvents events;
    static Services services{clock, random, dialogs, events};
    return services;
}

} // namespace ui
