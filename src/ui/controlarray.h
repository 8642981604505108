// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>

namespace ui {

// Several controls under one name with chosen indices; an event of any member reaches
// one handler together with the member's index.
template <class W>
class ControlArray
{
public:
    void add(int index, W *member) { m_members.insert(index, member); }
    W *operator[](int index) const { return m_members.value(index); }
    QList<int> indices() const { return m_members.keys(); }
    void clear() { m_members.clear(); }

    // connect(&QPushButton::clicked, [](int index) { ... })
    template <class Signal, class Handler>
    void connect(Signal signal, Handler handler) const
    {
        for (auto it = m_members.cbegin(); it != m_members.cend(); ++it) {
            const int index = it.key();
            QObject::connect(it.value().data(), signal, it.value().data(), [handler, index] { handler(index); });
        }
    }

private:
    QMap<int, QPointer<W>> m_members;
};

} // namespace ui
