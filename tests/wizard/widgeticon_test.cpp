/*
 * Builds a widget entry from an app with a large PNG icon and checks the size of the icon it
 * carries.
 */
#include "core/widgetfeed/widgetsnapshotbuilder.h"
#include "model/trackedapp.h"
#include "wizard/iconimage.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(WidgetIcon, SnapshotEntriesCarrySixtyFourPixelIcons) {
    QImage icon(1024, 512, QImage::Format_ARGB32);
    icon.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    TrackedApp app;
    app.name = QStringLiteral("Tally");
    app.iconData = png;
    app.colorHex = QStringLiteral("#008B8B");
    const WidgetSnapshot::AppEntry entry =
        makeAppEntry(app, {}, {}, FXRates::fallback(), QStringLiteral("EUR"), downscaledPNG);
    ASSERT_TRUE(entry.iconPNG);
    // The proportions are kept: the longer side shrinks from 1024 to 64, a sixteenth, so 512
    // becomes 32.
    EXPECT_EQ(QImage::fromData(*entry.iconPNG, "PNG").size(), QSize(64, 32));
}

} // namespace
