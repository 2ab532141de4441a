/*
 * Paints each of ten named symbols alone on a transparent cell, counts its mostly opaque pixels,
 * then copies the cell into one white strip that is saved as a picture. The count uses the
 * separate cell because the strip's white ground is opaque and would count as covered.
 */
#include "design/symbolicon.h"
#include "support/screenshotdir.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

// The tray's label, panel and menu symbols all draw: the strip is written beside the screenshots to look at.
TEST(TraySymbols, EachDrawsSomething) {
    const QStringList names = {"bell.fill",
                               "bell.slash.fill",
                               "bell",
                               "bell.slash",
                               "moon",
                               "macwindow",
                               "power",
                               "arrow.uturn.backward.circle.fill",
                               "arrow.up.forward.circle.fill",
                               "chart.line.uptrend.xyaxis"};
    const int cell = 48;
    QImage strip(cell * names.size(), cell, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        QImage one(cell, cell, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory: without this fill, stray alpha would be
        // counted.
        one.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the cell's pixels are read and copied to
            // the strip.
            QPainter symbol(&one);
            SymbolIcon::paintSymbol(&symbol, names[i], QRectF(6, 6, cell - 12, cell - 12), Qt::black);
        }
        int covered = 0;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                covered += qAlpha(one.pixel(x, y)) > 128;
        // 48 * 48 / 40 is 57 in whole numbers, so a blank cell or a few specks fail.
        EXPECT_GT(covered, cell * cell / 40);
        EXPECT_LT(covered, cell * cell * 3 / 4) << "a shape, not a filled box";
        painter.drawImage(i * cell, 0, one);
    }
    painter.end();
    const QString dir = screenshotDir();
    EXPECT_TRUE(strip.save(QDir(dir).filePath("tray-symbols.png")));
}
