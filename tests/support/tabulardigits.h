#pragma once

#include "design/typography.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QString>

#include <gtest/gtest.h>

// Expects the font to be the bundled family with tabular digits: every digit, alone and beside any other,
// takes the same width, so a figure that changes never moves what stands beside it.
inline void expectTabularDigits(const QFont& font) {
    EXPECT_EQ(QFontInfo(font).family(), Typography::family());
    const QFontMetricsF metrics(font);
    const double advance = metrics.horizontalAdvance(QStringLiteral("0"));
    EXPECT_GT(advance, 0);
    for (char first = '0'; first <= '9'; ++first) {
        for (char second = '0'; second <= '9'; ++second) {
            const QString pair = QString(QChar(first)) + QChar(second);
            EXPECT_EQ(metrics.horizontalAdvance(pair), 2 * advance) << pair.toStdString();
        }
    }
}
