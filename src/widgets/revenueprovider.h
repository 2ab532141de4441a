#pragma once

#include "shared/widget/widgetsnapshot.h"
#include "widgets/revenueentry.h"
#include "widgets/selectappintent.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

// What the host tells the provider about the widget it asks for.
struct WidgetContext {
    WidgetFamily family = WidgetFamily::small;
    bool isPreview = false; // the gallery's picture of a widget not yet added
};

struct RevenueTimeline {
    RevenueEntry entry;
    QDateTime reloadAfter; // ask for a new timeline once this has passed
};

// The entries a widget shows. `snapshot` and `timeline` take what `loadSnapshot` read, so that the read can
// run on a worker and the rest, which touches the calendar, on the caller's thread. Nothing is kept between
// calls.
class RevenueProvider {
public:
    static inline const QString sampleCurrency = QStringLiteral("USD");

    // The sample; reads nothing.
    static RevenueEntry placeholder(const WidgetContext& context, const QDateTime& now = currentTime());
    // The file's figures; the sample only for a preview when the file could not be read.
    static RevenueEntry snapshot(const SelectAppIntent& configuration, const WidgetContext& context,
                                 const std::optional<WidgetSnapshot>& loaded,
                                 const QDateTime& now = currentTime());
    static RevenueTimeline timeline(const SelectAppIntent& configuration, const WidgetContext& context,
                                    const std::optional<WidgetSnapshot>& loaded,
                                    const QDateTime& now = currentTime(),
                                    const QTimeZone& zone = QTimeZone::systemTimeZone());

private:
    static QDateTime currentTime() { return QDateTime::currentDateTimeUtc(); }
};
