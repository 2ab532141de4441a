/*
 * Derives what a share card shows from data already gathered: the templates a request can fill,
 * the symbol of a milestone's kind and the recap of a widget snapshot. The functions keep no state
 * and work only from the values they are given.
 */
#include "core/fanout/sharerequest.h"

#include "shared/widget/widgetsnapshot.h"

#include <type_traits>

QList<ShareTemplate> ShareRequest::availableTemplates() const {
    QList<ShareTemplate> templates;
    if (sale)
        templates.append(ShareTemplate::sale);
    if (milestone)
        templates.append(ShareTemplate::milestone);
    // The recap is not optional in a request, so the list is never empty; a request with only a
    // milestone gives milestone, then recap.
    templates.append(ShareTemplate::recap);
    return templates;
}

QString milestoneSymbol(const Milestone& milestone) {
    return std::visit(
        [](const auto& kind) -> QString {
            using Kind = std::decay_t<decltype(kind)>;
            // The last branch takes every kind not named here, so a kind added to the variant
            // still compiles and gets the sunrise.
            if constexpr (std::is_same_v<Kind, Milestone::RecordDay>)
                return QStringLiteral("trophy.fill");
            else if constexpr (std::is_same_v<Kind, Milestone::AllTimeTotal>)
                return QStringLiteral("flag.checkered");
            else if constexpr (std::is_same_v<Kind, Milestone::Goal>)
                return QStringLiteral("flag.pattern.checkered.2.crossed");
            else
                return QStringLiteral("sunrise.fill");
        },
        milestone.value);
}

RecapShare makeRecapShare(const WidgetSnapshot& snapshot, const QDateTime& now) {
    const WidgetDisplayModel allApps(snapshot, std::nullopt);
    const WidgetSnapshot::AppEntry* top = nullptr;
    for (const WidgetSnapshot::AppEntry& entry : snapshot.apps) {
        // Only a strictly larger amount replaces the leader: with 500, 900 and 900 the second
        // entry stays on top. Amounts of zero or less never qualify.
        if (entry.todayMinor > 0 && (!top || entry.todayMinor > top->todayMinor))
            top = &entry;
    }
    RecapShare recap{.date = now,
                     .total = Money{snapshot.todayTotalMinor, snapshot.baseCurrency.toUpper()},
                     .salesCount = snapshot.todaySalesCount,
                     .topAppName = std::nullopt,
                     .topAppColorHex = std::nullopt,
                     .topAppIcon = std::nullopt,
                     .hourly = allApps.hourly};
    if (top) {
        recap.topAppName = top->name;
        recap.topAppColorHex = top->colorHex;
        recap.topAppIcon = top->iconPNG;
    }
    return recap;
}
