#pragma once
// Spanish number words, municipality check digits, identity masking and postal addresses.

#include <QString>

namespace util {

// Words for n in lower case; gender 'M' masculine, anything else feminine.
QString NumberToWordsEs(qint64 n, QChar gender);
// Check digit of a five-digit INE code (province + municipality or "66" + country).
int MunicipalityCheckDigit(const QString &fiveDigits);
// A municipality or country code of `width` characters completed with its check digit: the
// text as read when it holds a blank once trimmed and right-aligned in `width` places; else,
// when it reads as a number other than 0, `prefix`, the text and the check digit of the two
// ("41091" -> "410917", "108" with prefix "66" -> "66108" and its digit); else blanks as wide
// as that result.
QString CodeWithCheckDigit(const QString &text, int width, const QString &prefix);
// Keeps `count` random characters of the identifier in place and masks the rest with '*'.
QString MaskIdentifier(const QString &kind, const QString &identifier, int count);
QString NumberKindText(QStringView kind);
QString StreetNumberText(QStringView kind, qint64 number);
QString ComposeAddress(QStringView streetType, QStringView secondText, QStringView streetName,
                       bool includeSecond, int nameLengthLimit, QStringView door,
                       QStringView floor, QStringView staircase, QStringView portal,
                       QStringView block, QStringView qualifier, qint64 number,
                       QStringView numberKind);

} // namespace util
