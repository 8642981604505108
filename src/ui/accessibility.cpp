// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QTextDocumentFragment>

namespace ui {
namespace {

const char decorativeText[] = "dreb_accessibleTextIsDecoration";

class LampWatcher : public QObject
{
public:
    explicit LampWatcher(QLabel *lamp) : QObject(lamp), m_lamp(lamp)
    {
        // Its "●" says nothing the name and description do not.
        lamp->setProperty(decorativeText, true);
        lamp->installEventFilter(this);
        update();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_lamp && event->type() == QEvent::PaletteChange)
            update();
        return false;
    }

private:
    void update()
    {
        const QString text = alarmLampDescription(foreColor(m_lamp));
        if (m_lamp->accessibleDescription() == text)
            return;
        m_lamp->setAccessibleDescription(text);
        // Qt 6.4 does not announce a new description by itself; a screen reader has to hear
        // the lamp turn red when it happens, not at its next visit.
        QAccessibleEvent changed(m_lamp, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }

    QLabel *m_lamp;
};

QString shownText(const QLabel *label)
{
    QString text = label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText
                                                            && Qt::mightBeRichText(label->text()))
                       ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                       : label->text();
    // A mnemonic's "&" is not read out; "&&" is a real ampersand.
    text.replace(QLatin1String("&&"), QString(QChar(0xFFFF)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0xFFFF), QLatin1Char('&'));
    return text.simplified();
}

QString readName(const QLabel *label)
{
    const QString name = label->accessibleName();
    const QString text = shownText(label);
    if (name.isEmpty())
        return text;
    if (text.isEmpty() || text == name || label->property(decorativeText).toBool())
        return name;
    return name + QStringLiteral("：") + text;
}

// Every plain label gets this reading, since Qt picks a label's interface while the label is
// still being built, before any name is given to it.
class LabelReading : public QAccessibleWidget
{
public:
    explicit LabelReading(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) { }

    QAccessible::Role role() const override
    {
        return label()->pixmap().isNull() ? QAccessible::StaticText : QAccessible::Graphic;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return readName(label());
        if (t == QAccessible::Value)
            return shownText(label());
        return QAccessibleWidget::text(t);
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto rels = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && label()->buddy())
            rels.append({QAccessible::queryAccessibleInterface(label()->buddy()), QAccessible::Labelled});
        return rels;
    }

private:
    const QLabel *label() const { return static_cast<const QLabel *>(widget()); }
};

// Qt announces a label's new text only when it has no name of its own. A label repaints
// after every change of its text, so a repaint with a new reading announces it.
class NameAnnouncer : public QObject
{
public:
    explicit NameAnnouncer(QLabel *label) : QObject(label), m_label(label) { label->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint && !m_label->accessibleName().isEmpty()) {
            const QString now = readName(m_label);
            if (now != m_read) {
                const bool first = m_read.isNull();
                m_read = now;
                if (!first) {
                    QAccessibleEvent changed(m_label, QAccessible::NameChanged);
                    QAccessible::updateAccessibility(&changed);
                }
            }
        }
        return false;
    }

private:
    QLabel *m_label;
    QString m_read;
};

QAccessibleInterface *labelFactory(const QString &className, QObject *object)
{
    auto *label = qobject_cast<QLabel *>(object);
    if (className != QLatin1String("QLabel") || !label)
        return nullptr;
    new NameAnnouncer(label);
    return new LabelReading(label);
}

} // namespace

void installAccessibility()
{
    // The factory installed last is asked first, before Qt's own for widgets.
    static const bool installed = (QAccessible::installFactory(labelFactory), true);
    Q_UNUSED(installed);
}

QString alarmLampDescription(ColorNumber color)
{
    struct Named
    {
        ColorNumber color;
        const char16_t *name;
    };
    // The colours the lamp takes: those of the game's colour table and the grey of a release.
    static const Named names[] = {
        {red, u"赤"},          {green, u"緑"},        {blue, u"青"},
        {magenta, u"紫"},      {cyan, u"水色"},       {black, u"黒"},
        {grey, u"灰色"},       {yellow, u"黄色"},     {white, u"白"},
        {releasedAlarmColor, u"薄い灰色"},
    };
    if (color == red)
        return QStringLiteral("赤：警報中。警報解除ボタンを押してください。");
    for (const Named &n : names) {
        if (n.color == color)
            return QString::fromUtf16(n.name) + QStringLiteral("：警報なし");
    }
    return QStringLiteral("警報なし");
}

void describeAlarmLamp(QLabel *lamp) { new LampWatcher(lamp); }

} // namespace ui
