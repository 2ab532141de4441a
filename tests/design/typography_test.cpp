#include "design/typography.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

namespace {

// The desktop may have the same families installed: only the application fonts show that the bundled
// files themselves were read, each weight of them.
TEST(Typography, TheBundledFontsLoadFromTheProgramsResources) {
    Typography::loadBundledFonts();
    int lato = 0;
    int mono = 0;
    for (int id = 0; id < 64; ++id) {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        lato += int(families.contains(u"Lato"));
        mono += int(families.contains(u"DejaVu Sans Mono"));
    }
    EXPECT_EQ(lato, 6);
    EXPECT_EQ(mono, 2);
    EXPECT_TRUE(QFontDatabase::styles(QStringLiteral("Lato")).contains(u"Heavy"));
}

} // namespace
