#pragma once

#include <QByteArray>
#include <QString>

namespace tesmal {

// The code page of every data file and document: Microsoft's CP932
// ("windows-31j"). Plain Shift_JIS maps a few symbols (∥, －, ～) differently.
QString fromCp932(QByteArrayView bytes);
QByteArray toCp932(QStringView text);

// The code of a character as the 8-bit/double-byte code page numbers it:
// 0..255 for single bytes, lead byte * 256 + trail byte for pairs, -1 when
// the character has no CP932 form.
int cp932Code(QChar ch);

} // namespace tesmal
