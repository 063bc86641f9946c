/*
 * Converts between QString and CP932 bytes through Qt's string converters under the name
 * windows-31j, and gives one character's number in that code page.
 */
#include "base/cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tesmal {

namespace {
constexpr const char *kCodecName = "windows-31j";
}

QString fromCp932(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodecName);
    return decoder.decode(bytes);
}

QByteArray toCp932(QStringView text)
{
    QStringEncoder encoder(kCodecName);
    return encoder.encode(text);
}

int cp932Code(QChar ch)
{
    // Below 0x80 the code is the character itself, and no encoder is made.
    if (ch.unicode() < 0x80)
        return ch.unicode();
    QStringEncoder encoder(kCodecName, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(QStringView(&ch, 1));
    // A character with no CP932 form sets the error; -1 then.
    if (encoder.hasError() || bytes.isEmpty())
        return -1;
    if (bytes.size() == 1)
        return static_cast<unsigned char>(bytes[0]);
    // Example: the bytes 0x82, 0xA0 give 0x82 * 256 + 0xA0 = 33440.
    return static_cast<unsigned char>(bytes[0]) * 256 + static_cast<unsigned char>(bytes[1]);
}

} // namespace tesmal
