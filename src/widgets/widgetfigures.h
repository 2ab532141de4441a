#pragma once

#include "shared/widget/widgetdisplaymodel.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>

// The figures the widget views draw, so that every rule stays out of QML.
namespace WidgetFigures {

// (today − yesterday) / yesterday, as 0.25 for 25 % up; none unless yesterday is at least 1. Exact in 128
// bits, since a hostile file may hold amounts whose difference leaves 64.
std::optional<double> changeAgainstYesterday(qint64 todayMinor, qint64 yesterdayMinor);
// "+25%", "−3.4%": the sign always, zero counted as a rise.
QString changeText(double fraction);

// The model's total in its currency, whole from 1,000 major units, masked in privacy mode.
QString totalText(const WidgetDisplayModel& model);
// The true total in major units, which the digits roll on even while masked.
double totalValue(const WidgetDisplayModel& model);
QString appAmountText(const WidgetDisplayModel::Segment& app, const WidgetDisplayModel& model);
// In the app's own currency, always signed.
QString saleAmountText(const WidgetSnapshot::Sale& sale, const WidgetDisplayModel& model);
QString saleTimeText(const WidgetSnapshot::Sale& sale, const QTimeZone& zone = QTimeZone::systemTimeZone());
QString kindLabel(QStringView kind);

struct RingArc {
    double start = 0; // fractions of the full circle, clockwise from the top
    double end = 0;
    double drawnEnd = 0; // the end less the gap between arcs, never before the start
    QString colorHex;

    bool operator==(const RingArc&) const = default;
};
inline constexpr double ringGap = 0.012;
// One arc per segment with a positive amount, in order, covering the circle.
QList<RingArc> ringArcs(const QList<WidgetDisplayModel::Segment>& segments);

} // namespace WidgetFigures
