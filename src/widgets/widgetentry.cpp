/*
 * Keeps one revenue entry and turns it into the texts, numbers and lists that QML binds to. The
 * change against yesterday is worked out once per entry and stored beside it; the rest is taken
 * from the entry at each read. setEntry replaces both and then emits the one signal that all
 * properties share, so every binding reads again.
 */
#include "widgets/widgetentry.h"

#include "design/minirevenuechartcanvas.h"
#include "widgets/widgetfigures.h"

WidgetEntry::WidgetEntry(const RevenueEntry& entry, QObject* parent)
    : QObject(parent)
    , m_entry(entry)
    , m_change(WidgetFigures::changeAgainstYesterday(entry.model.todayMinor,
                                                     entry.model.yesterdaySameTimeMinor)) {}

void WidgetEntry::setEntry(const RevenueEntry& entry) {
    m_entry = entry;
    // Has to be renewed before the signal, or the bindings would pair the new total with the old
    // change.
    m_change =
        WidgetFigures::changeAgainstYesterday(entry.model.todayMinor, entry.model.yesterdaySameTimeMinor);
    emit changed();
}

QString WidgetEntry::family() const {
    return familyName(m_entry.family);
}

bool WidgetEntry::hasData() const {
    // Judged by the snapshot's time and not by its figures: a day with no sales still has data.
    return m_entry.model.generatedAt > WidgetSnapshot::distantPast();
}

QString WidgetEntry::salesCountText() const {
    return QString::number(m_entry.model.salesCount);
}

QString WidgetEntry::totalText() const {
    return WidgetFigures::totalText(m_entry.model);
}

double WidgetEntry::totalValue() const {
    return WidgetFigures::totalValue(m_entry.model);
}

QString WidgetEntry::changeText() const {
    // Empty when there is no change to show. changeIsRise answers true in that case, so views have
    // to ask hasChange first.
    return m_change ? WidgetFigures::changeText(*m_change) : QString();
}

QVariantList WidgetEntry::apps() const {
    QVariantList list;
    for (const WidgetDisplayModel::Segment& app : m_entry.model.apps)
        list.append(QVariantMap{{"id", app.id},
                                {"name", app.name},
                                {"colorHex", app.colorHex},
                                {"amountText", WidgetFigures::appAmountText(app, m_entry.model)}});
    return list;
}

QVariantList WidgetEntry::sales() const {
    QVariantList list;
    for (const WidgetSnapshot::Sale& sale : m_entry.model.recentSales)
        list.append(QVariantMap{{"id", sale.id},
                                {"colorHex", sale.colorHex},
                                {"appName", sale.appName},
                                {"kindLabel", WidgetFigures::kindLabel(sale.kind)},
                                {"timeText", WidgetFigures::saleTimeText(sale)},
                                {"amountText", WidgetFigures::saleAmountText(sale, m_entry.model)}});
    return list;
}

QVariantList WidgetEntry::arcs() const {
    QVariantList list;
    for (const WidgetFigures::RingArc& arc : WidgetFigures::ringArcs(m_entry.model.apps))
        list.append(QVariantMap{{"start", arc.start}, {"end", arc.drawnEnd}, {"colorHex", arc.colorHex}});
    return list;
}

QVariantList WidgetEntry::hourlyBars() const {
    // The chart makes the list itself, so its format is kept in one place for hours and days
    // alike.
    return MiniRevenueChartCanvas::barList(m_entry.model.hourly);
}

QVariantList WidgetEntry::dailyBars() const {
    return MiniRevenueChartCanvas::barList(m_entry.model.daily);
}
