// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// Code page 932 (Windows-31J), the encoding of the game's two text files, with the Windows
// extensions (～ U+FF5E, － U+FF0D, ∥, ￢, ①, ㈱, half-width katakana, ...).
namespace cp932 {

// Bytes that are not code page 932 become U+FFFD and clear *ok. The input is taken as
// complete: a lead byte at the very end is such a byte.
QString decode(QByteArrayView bytes, bool *ok = nullptr);
// The same, appended to `text`.
void appendDecoded(QString &text, QByteArrayView bytes, bool *ok = nullptr);

// Characters code page 932 cannot hold become "?" (one per character) and clear *ok, so
// what is written always reads back as it was stored.
QByteArray encode(QStringView text, bool *ok = nullptr);
// The same, appended to `bytes`.
void appendEncoded(QByteArray &bytes, QStringView text, bool *ok = nullptr);

} // namespace cp932
