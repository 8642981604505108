#include "scores/cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace cp932 {

QString decode(QByteArrayView bytes, bool *ok)
{
    QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (ok)
        *ok = !decoder.hasError();
    return text;
}

QByteArray encode(QStringView text, bool *ok)
{
    QStringEncoder encoder("windows-31j", QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder(text);
    if (ok)
        *ok = !encoder.hasError();
    return bytes;
}

} // namespace cp932
