// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLabel>

namespace ui {

// A label as the game's windows use it. It can size itself to its caption (the new width
// holds as soon as the caption is set, so code may place other controls by it at once),
// and its single frame is drawn black whatever the text colour is.
class Label : public QLabel
{
public:
    using QLabel::QLabel;

    // Auto-size follows every change of the caption or font, however it is made (through a
    // QLabel pointer too), as long as the label sits on a widget.
    void setAutoSize(bool on);
    bool autoSize() const { return m_autoSize; }
    // Takes the size of the caption now.
    void fitCaption();

    // Widens a one-line label (a wrapped one gets taller), never shrinks it, so each of the captions fits whole.
    void growToFit(const QStringList &captions);

    void setSingleFrame(bool on);
    bool singleFrame() const { return m_singleFrame; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_autoSize = false;
    bool m_singleFrame = false;
};

} // namespace ui
