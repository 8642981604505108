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

    void setAutoSize(bool on) { m_autoSize = on; }
    bool autoSize() const { return m_autoSize; }
    // The one way to set the caption: it hides QLabel::setText, so every caption set through
    // a Label honours auto-size.
    void setText(const QString &caption);

    // Widens a one-line label (a wrapped one gets taller), never shrinks it, so each of the captions fits whole.
    void growToFit(const QStringList &captions);

    void setSingleFrame(bool on);
    bool singleFrame() const { return m_singleFrame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_autoSize = false;
    bool m_singleFrame = false;
};

} // namespace ui
