// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/levels.h"

#include "ui/colors.h"

#include <cmath>

namespace levels {

// Holds the fixed data of the levels and turns a timer interval back into a row number. Rows must
// stay in levelIndex() order.
const std::array<Level, 4> &table()
{
    static const std::array<Level, 4> levels{{
        {2000, QStringLiteral("Easy"), ui::blue, QStringLiteral("イージー(&E)"),
         QStringLiteral("簡単ですが、得点は記録されません。")},
        {1500, QStringLiteral("Normal"), ui::black, QStringLiteral("ノーマル(&N)"), QStringLiteral("普通のモードです。")},
        {1000, QStringLiteral("Hard"), ui::red, QStringLiteral("ハード(&H)"),
         QStringLiteral("ノーマルでは物足りない人のためのモードです。")},
        {500, QStringLiteral("Super Hard"), ui::yellow, QStringLiteral("おに(&S)"),
         QStringLiteral("普通の人間にはお勧めできません。")},
    }};
    return levels;
}

// Dividing by 500.0 keeps the fraction for rounding: 1500 gives 4 - 3 = 1, Normal; 2500 would give
// -1, outside the table.
int levelIndex(int intervalMs) { return int(std::nearbyint(4.0 - intervalMs / 500.0)); }

} // namespace levels
