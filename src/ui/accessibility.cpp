#include "ui/accessibility.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>

namespace ui {
namespace {

class LampWatcher : public QObject
{
public:
    explicit LampWatcher(QLabel *lamp) : QObject(lamp), m_lamp(lamp)
    {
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

} // namespace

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
        {0xFF00FF, u"紫"},     {0xFFFF00, u"水色"},   {black, u"黒"},
        {0x808080, u"灰色"},   {0x00FFFF, u"黄色"},   {white, u"白"},
        {0xC0C0C0, u"薄い灰色"},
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
