/*
 * Checks that countryFlag turns two ASCII letters of either case into the matching pair of
 * regional indicator symbols, and gives no value for other lengths, digits or accented letters.
 */
#include "model/countryflag.h"

#include <gtest/gtest.h>

TEST(CountryFlag, OnlyForTwoAsciiLetters) {
    const QString germany = QString::fromUtf8("\U0001F1E9\U0001F1EA");
    struct Case {
        QString code;
        std::optional<QString> flag;
    };
    const Case cases[] = {
        {QString("de"), germany},
        {QString("DE"), germany},
        {QString("us"), QString::fromUtf8("\U0001F1FA\U0001F1F8")},
        {QString("DEU"), std::nullopt},
        {QString("U"), std::nullopt},
        {QString(""), std::nullopt},
        {QString("1A"), std::nullopt},
        {QString::fromUtf8("É1"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(countryFlag(c.code), c.flag);
    }
}
