/*
 * Builds widget entries from a snapshot, the chosen app and a time, all handed in by the caller.
 * The three methods differ in what stands in when nothing was loaded: sample figures for a
 * placeholder or a preview, an empty snapshot otherwise.
 */
#include "widgets/revenueprovider.h"

#include "widgets/nextreloaddate.h"
#include "widgets/widgetsnapshotsample.h"

namespace {

std::optional<QString> chosenAppID(const SelectAppIntent& configuration) {
    if (!configuration.app)
        return std::nullopt;
    return configuration.app->id;
}

RevenueEntry entryOf(const WidgetSnapshot& snapshot, const SelectAppIntent& configuration,
                     const WidgetContext& context, const QDateTime& now) {
    return {.date = now,
            .model = WidgetDisplayModel(snapshot, chosenAppID(configuration)),
            .family = context.family};
}

} // namespace

RevenueEntry RevenueProvider::placeholder(const WidgetContext& context, const QDateTime& now) {
    return {.date = now,
            .model = WidgetDisplayModel(WidgetSnapshotSample::sample(now, sampleCurrency), std::nullopt),
            .family = context.family};
}

RevenueEntry RevenueProvider::snapshot(const SelectAppIntent& configuration, const WidgetContext& context,
                                       const std::optional<WidgetSnapshot>& loaded, const QDateTime& now) {
    if (!loaded && context.isPreview)
        return entryOf(WidgetSnapshotSample::sample(now, sampleCurrency), configuration, context, now);
    return entryOf(loaded.value_or(WidgetSnapshot::empty()), configuration, context, now);
}

RevenueTimeline RevenueProvider::timeline(const SelectAppIntent& configuration, const WidgetContext& context,
                                          const std::optional<WidgetSnapshot>& loaded, const QDateTime& now,
                                          const QTimeZone& zone) {
    // isPreview is not consulted here, so a timeline never falls back to the sample.
    const WidgetSnapshot snapshot = loaded.value_or(WidgetSnapshot::empty());
    // Built at 10:00 local time, it reloads after 10:30; built at 23:50, at midnight, so that a
    // new day does not wait out the half hour.
    return {.entry = entryOf(snapshot, configuration, context, now),
            .reloadAfter = nextReloadDate(now, zone)};
}
