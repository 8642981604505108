// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/label.h"

#include <QEvent>
#include <QHash>
#include <QLayout>
#include <QPainter>
#include <QPointer>

namespace ui {

namespace {

// QLabel::setText is not virtual and QLabel has no signal for a new caption. What a label
// does at once on a new caption or font is tell its parent's layout that its size hint
// changed: this layout places nothing and only listens for that, on the parent of
// auto-sizing labels, so each of them fits its caption before the setter returns.
class CaptionWatch : public QLayout
{
public:
    explicit CaptionWatch(QWidget *parent) : QLayout(parent)
    {
        setSizeConstraint(SetNoConstraint);
        setContentsMargins(0, 0, 0, 0);
    }

    // Each auto-sizing label joins the watch of its parent: every control there tells the
    // layout of each change of its size hint, and looking through all of them for labels at
    // each would cost more than the fitting.
    static void watch(Label *label)
    {
        QWidget *parent = label->parentWidget();
        // A parent with a layout of its own sizes its labels itself.
        if (!parent || (parent->layout() && !dynamic_cast<CaptionWatch *>(parent->layout())))
            return;
        auto *watch = parent->layout() ? static_cast<CaptionWatch *>(parent->layout()) : new CaptionWatch(parent);
        if (!watch->m_labels.contains(label))
            watch->m_labels.append(label);
    }

    void addItem(QLayoutItem *item) override { delete item; }
    QLayoutItem *itemAt(int) const override { return nullptr; }
    QLayoutItem *takeAt(int) override { return nullptr; }
    int count() const override { return 0; }
    QSize sizeHint() const override { return {}; }

    void invalidate() override
    {
        QLayout::invalidate();
        if (m_fitting || !parentWidget())
            return;
        m_fitting = true;
        // A label gone, or moved to another parent, is no longer this watch's.
        m_labels.removeIf([this](const QPointer<Label> &label) { return !label || label->parentWidget() != parentWidget(); });
        for (const QPointer<Label> &watched : std::as_const(m_labels)) {
            // dynamic_cast: a label being destroyed is no Label any more once its own part is gone.
            if (auto *label = dynamic_cast<Label *>(watched.data()); label && label->autoSize())
                label->fitCaption();
        }
        m_fitting = false;
    }

private:
    QList<QPointer<Label>> m_labels;
    bool m_fitting = false;
};

// One caption in one font at one logical DPI, on one line (room < 0) or wrapped in `room` pixels.
struct Measure
{
    QFont font;
    int dpi;
    QString caption;
    int room;
    bool operator==(const Measure &) const = default;
    friend size_t qHash(const Measure &m, size_t seed) { return qHashMulti(seed, m.font, m.dpi, m.caption, m.room); }
};

// The caption's width on one line, or its height wrapped, as the label's font draws it. A
// dialog built afresh at every opening measures the same captions each time, and shaping them
// is the dearest part of building it: each is measured once.
int captionExtent(const QLabel *label, const QString &caption, int room)
{
    static QHash<Measure, int> measured;
    const Measure key{label->font(), label->logicalDpiY(), caption, room};
    if (const auto it = measured.constFind(key); it != measured.cend())
        return *it;
    if (measured.size() >= 256) // captions are the game's own texts; a bound all the same
        measured.clear();
    const QFontMetrics metrics = label->fontMetrics();
    const int extent = room < 0 ? metrics.horizontalAdvance(caption)
                                : metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, caption).height();
    measured.insert(key, extent);
    return extent;
}

} // namespace

void Label::setAutoSize(bool on)
{
    m_autoSize = on;
    if (!on)
        return;
    // A hidden widget tells its parent nothing of a new size hint unless it keeps its room
    // while hidden; these labels are placed by hand, so keeping it changes nothing else.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    CaptionWatch::watch(this);
    fitCaption();
}

void Label::fitCaption()
{
    if (m_autoSize && size() != sizeHint())
        resize(sizeHint());
}

bool Label::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange && m_autoSize) {
        CaptionWatch::watch(this);
        fitCaption();
    }
    return QLabel::event(event);
}

void Label::growToFit(const QStringList &captions)
{
    const QMargins m = contentsMargins();
    if (wordWrap()) {
        // A wrapped label keeps its width and its lines, and gets the height they need.
        const int room = width() - m.left() - m.right();
        int need = height();
        for (const QString &caption : captions)
            need = qMax(need, captionExtent(this, caption, room) + m.top() + m.bottom());
        resize(width(), need);
        return;
    }
    int need = width();
    for (const QString &caption : captions)
        need = qMax(need, captionExtent(this, caption, -1) + m.left() + m.right());
    resize(need, height());
}

void Label::setSingleFrame(bool on)
{
    m_singleFrame = on;
    setContentsMargins(on ? QMargins(1, 1, 1, 1) : QMargins());
    update();
}

void Label::paintEvent(QPaintEvent *event)
{
    // Text in the colour behind it must vanish; drawn, its smoothed edges would still show.
    const QColor behind = autoFillBackground() ? palette().color(backgroundRole())
                                               : (parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                                                 : palette().color(QPalette::Window));
    if (palette().color(foregroundRole()) != behind)
        QLabel::paintEvent(event);
    if (!m_singleFrame)
        return;
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

} // namespace ui
