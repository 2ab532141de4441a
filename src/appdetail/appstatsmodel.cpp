/*
 * Turns sale points into the maps and lists that the statistics section binds to. The model keeps
 * the points, the period and the end moment, and derives all figures from them together, so one
 * changed() signal covers every property. Figures::derive touches no member of the model, which
 * lets a caller run it elsewhere and hand the result to setPoints. Choosing a period only writes
 * the stored text; the figures follow when periodStored is called.
 */
#include "appdetail/appstatsmodel.h"

#include "appdetail/appstatsview.h"
#include "design/localetext.h"
#include "model/appstats.h"
#include "model/calendar.h"
#include "platform/userdefaults.h"

namespace {

// QML reads an absent figure as null.
template <typename T> QVariant optionalValue(const std::optional<T>& value) {
    // A nullptr variant reaches QML as null, while a default QVariant would arrive as undefined.
    return value ? QVariant::fromValue(*value) : QVariant::fromValue(nullptr);
}

QString countedText(qint64 count, const char* one, const char* many) {
    // Only exactly 1 takes the singular word, so 0 reads as many.
    return countText(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

QVariantMap productEntries(const ProductsView& view) {
    QVariantList lines;
    for (const ProductLineView& line : view.lines)
        lines.append(QVariantMap{{"name", line.name},
                                 {"units", line.units},
                                 {"soldText", countText(line.units) + QStringLiteral(" sold")},
                                 {"total", line.total},
                                 {"average", optionalValue(line.average)},
                                 {"share", line.share},
                                 {"opacity", line.opacity}});
    // The lines are already cut to the limit, while productCount covers all rows: 7 products with
    // a limit of 5 give five lines and a moreText for the other 2. With nothing to say, both texts
    // are empty.
    return {{"lines", lines},
            {"countText",
             view.productCount == 0 ? QString() : countedText(view.productCount, "product", "products")},
            {"moreText", view.moreCount > 0
                             ? QStringLiteral("+ ") + countText(view.moreCount) + QStringLiteral(" more")
                             : QString()},
            {"other", view.other},
            {"denominator", view.denominator}};
}

// Plain counts come straight from the stats, and values that needed working out come from the
// view. Both must therefore describe the same period.
QVariantMap subscriptionEntries(const AppStats& stats, const SubscriptionsView& view) {
    QVariantList plans;
    for (const PlanView& plan : view.plans)
        plans.append(QVariantMap{{"id", storedText(plan.period)},
                                 {"title", planTitle(plan.period)},
                                 {"chargesText", countedText(plan.charges, "charges", "charges")},
                                 {"total", plan.total},
                                 {"share", plan.share},
                                 {"opacity", plan.opacity}});
    return {{"activity", view.activity},
            {"netNew", view.netNew},
            {"netNewText", signedIntegerText(view.netNew)},
            {"newSubscriptions", stats.newSubscriptions},
            {"renewals", stats.renewals},
            {"cancellations", stats.cancellations},
            {"showsTrials", view.showsTrials},
            {"trialRate", optionalValue(view.trialRate)},
            {"trialsText", countText(stats.trialsConverted) + QStringLiteral(" of ") +
                               countText(stats.trialsStarted) + QStringLiteral(" trials converted")},
            {"plans", plans},
            {"planDenominator", view.planDenominator}};
}

} // namespace

const QString AppStatsModel::periodKey = QStringLiteral("appStatsPeriod");

AppStatsModel::AppStatsModel(QObject* parent)
    : QObject(parent) {
    // Deriving from an empty list gives the maps all their keys before the first points arrive.
    rebuild();
}

void AppStatsModel::setDefaults(UserDefaults* defaults) {
    // The pointer is borrowed and never deleted here, so it must stay valid while this model uses
    // it.
    m_defaults = defaults;
    periodStored();
}

// Unreadable text reads as the last 30 days.
RevenuePeriod AppStatsModel::storedPeriod() const {
    const std::optional<QString> stored = m_defaults ? m_defaults->string(periodKey) : std::nullopt;
    return fromStoredText<RevenuePeriod>(stored.value_or(QString())).value_or(RevenuePeriod::last30);
}

void AppStatsModel::setPeriod(const QString& period) {
    // m_period is left as it is: until periodStored runs, period() still returns the old choice
    // and matches the figures shown.
    if (m_defaults && fromStoredText<RevenuePeriod>(period))
        m_defaults->set(periodKey, period);
}

double AppStatsModel::barWidth(qint64 part, double width, qint64 denominator) const {
    return barPieceWidth(part, width, denominator);
}

void AppStatsModel::setPoints(const QList<EventPoint>& points, const QDateTime& now) {
    m_points = points;
    m_now = now;
    rebuild();
}

void AppStatsModel::setPoints(const QList<EventPoint>& points, const QDateTime& now, Figures figures) {
    // The period may have changed while the figures were being derived elsewhere. Figures for the
    // last 30 days that arrive after a switch to another period are discarded, and the new points
    // are worked out here on the calling thread instead.
    if (figures.period != m_period) {
        setPoints(points, now);
        return;
    }
    // The points are kept even though the figures are ready, because a later change of period
    // rebuilds from them.
    m_points = points;
    m_now = now;
    m_figures = std::move(figures);
    emit changed();
}

void AppStatsModel::periodStored() {
    const RevenuePeriod period = storedPeriod();
    // A write of the same period costs neither a rebuild nor a signal.
    if (period == m_period)
        return;
    m_period = period;
    rebuild();
}

AppStatsModel::Figures AppStatsModel::Figures::derive(const QList<EventPoint>& points, RevenuePeriod period,
                                                      const QDateTime& now, const Calendar& calendar) {
    // The period only sets where counting starts. One AppStats then feeds the tiles, products,
    // subscriptions and countries, so they agree with each other.
    const AppStats stats = computeAppStats(points, periodStart(period, now, calendar));
    const StatTiles tiles = statTiles(stats);
    Figures figures{.period = period};
    figures.tiles = {{"sales", tiles.sales},
                     {"averageSale", optionalValue(tiles.averageSale)},
                     {"refunds", tiles.refunds},
                     {"refundDetail", optionalValue(tiles.refundDetail)},
                     {"countries", tiles.countries}};
    figures.products = productEntries(productsView(stats.products, productLimit));
    figures.subscriptions = subscriptionEntries(stats, subscriptionsView(stats));
    // Countries keep the order of the stats and are not cut to a limit, unlike products.
    for (const CountryTotal& country : stats.countries)
        figures.countries.append(
            QVariantMap{{"country", country.country}, {"total", country.total}, {"count", country.count}});
    return figures;
}

void AppStatsModel::rebuild() {
    // The calendar is asked for on each rebuild and not kept.
    m_figures = Figures::derive(m_points, m_period, m_now, Calendar::current());
    emit changed();
}
