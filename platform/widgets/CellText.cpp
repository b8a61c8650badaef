#include "CellText.h"

#include <QByteArray>
#include <QStringDecoder>

namespace {

// 0x80..0x9F of Windows-1252; the five undefined bytes keep their own code point.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeCp1252(const std::string &bytes)
{
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(Cp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

} // namespace

QString cellText(const std::string &bytes)
{
    // Overlong forms, surrogates and cut sequences are errors here, so such
    // bytes fall back to Windows-1252; a leading BOM is kept as a character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return utf8.hasError() ? decodeCp1252(bytes) : text;
}

std::string cellBytes(const QString &text)
{
    return text.toUtf8().toStdString();
}

QString descriptionText(const std::string &bytes)
{
    return cellText(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

std::string descriptionBytes(const QString &text)
{
    return cellBytes(QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}
