#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The change against the previous value, divided by its magnitude so that the sign is the direction of the
// change also from a negative start; none when there is no previous value.
std::optional<double> deltaFraction(qint64 current, qint64 previous);

// "+12.5%", "−10%"; an em dash without a fraction. Zero counts as a rise.
QString deltaTitle(std::optional<double> fraction);
// "Up 25% versus previous period" (whole percent, no sign); "No previous period" without a fraction.
QString deltaAccessibilityLabel(std::optional<double> fraction);
