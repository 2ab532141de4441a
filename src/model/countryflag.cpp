#include "model/countryflag.h"

namespace {

bool isAsciiLetter(QChar c) {
    return c >= u'A' && c <= u'Z';
}

} // namespace

std::optional<QString> countryFlag(QStringView code) {
    // Upper-casing comes first: it can change the length ("ß" becomes "SS").
    const QString letters = code.toString().toUpper();
    if (letters.size() != 2 || !isAsciiLetter(letters[0]) || !isAsciiLetter(letters[1]))
        return std::nullopt;
    // Each letter's regional indicator symbol: U+1F1E6 stands for A.
    const char32_t flag[2] = {U'\U0001F1E6' + (letters[0].unicode() - u'A'),
                              U'\U0001F1E6' + (letters[1].unicode() - u'A')};
    return QString::fromUcs4(flag, 2);
}
