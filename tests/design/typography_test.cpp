/*
 * Checks that the digits of each listed font are tabular, that is, all equally wide, so that
 * amounts line up and do not shift as they change. The table holds the named fonts of Typography
 * and three more weights made through Typography::font. It is written by hand, so a font added to
 * the scale is tested only once it is listed here.
 */
#include "design/typography.h"
#include "support/tabulardigits.h"

#include <gtest/gtest.h>

namespace {

// Amounts anywhere in the application are set in the scale's fonts, at every weight the views ask for.
TEST(Typography, EveryFontOfTheScaleHasTabularDigits) {
    const std::pair<const char*, QFont> fonts[] = {{"hero", Typography::hero()},
                                                   {"number", Typography::number()},
                                                   {"bodyNumber", Typography::bodyNumber()},
                                                   {"largeTitle", Typography::largeTitle()},
                                                   {"sectionTitle", Typography::sectionTitle()},
                                                   {"headline", Typography::headline()},
                                                   {"subheadline", Typography::subheadline()},
                                                   {"body", Typography::body()},
                                                   {"callout", Typography::callout()},
                                                   {"caption", Typography::caption()},
                                                   {"title", Typography::title()},
                                                   {"title2", Typography::title2()},
                                                   {"title3", Typography::title3()},
                                                   {"statValue", Typography::statValue()},
                                                   {"heavy", Typography::font(20, QFont::ExtraBold)},
                                                   {"black", Typography::font(20, QFont::Black)},
                                                   {"medium", Typography::font(20, QFont::Medium)}};
    for (const auto& [name, font] : fonts) {
        // The checks are made inside expectTabularDigits, so without this trace a failure would
        // not say which font it concerns.
        SCOPED_TRACE(name);
        expectTabularDigits(font);
    }
}

} // namespace
