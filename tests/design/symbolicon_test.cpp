/*
 * Checks every name in SymbolIcon::bundledSymbols: its resource must exist and be valid SVG, and
 * painting it must leave at least one pixel that is not fully transparent.
 */
#include "design/symbolicon.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

// Two symbols once aliased one icon file, and a file takes one resource name: the first lost its icon.
TEST(SymbolIcon, EveryBundledSymbolLoadsAndDraws) {
    const QStringList names = SymbolIcon::bundledSymbols();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString resource = SymbolIcon::iconResource(name);
        ASSERT_TRUE(QFile::exists(resource)) << resource.toStdString();
        EXPECT_TRUE(QSvgRenderer(resource).isValid());
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The painter lives in its own scope so that painting has ended before the pixels are
            // read.
            QPainter painter(&image);
            SymbolIcon::paintSymbol(&painter, name, QRectF(0, 0, 24, 24), Qt::black);
        }
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(drawn);
    }
}
