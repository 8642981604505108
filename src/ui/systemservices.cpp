#include "ui/systemservices.h"

#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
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

void SystemDialogs::errorBox(QWidget *parent, const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Critical, title, withNewlines(text), QMessageBox::Ok, parent);
    box.exec();
}

QString SystemDialogs::inputBox(QWidget *parent, const QString &prompt, const QString &title)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, withNewlines(prompt), QLineEdit::Normal, QString(), &ok);
    return ok ? text : QString();
}

void SystemDialogs::beep() { QApplication::beep(); }

void SystemEvents::doEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void SystemEvents::idle(int maxMs)
{
    // A precise single shot makes sure the wait ends in time even when nothing else comes.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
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
