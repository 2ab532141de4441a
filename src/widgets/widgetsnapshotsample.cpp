/*
 * Turns a small table of constant amounts into a full snapshot. Each app carries a six-slot
 * pattern, and sample() reads it for the hourly buckets, the daily buckets, the day totals and the
 * recent sales, so related figures come from the same numbers. Nothing is read from a clock or
 * kept between calls; times are all offsets from the given moment.
 */
#include "widgets/widgetsnapshotsample.h"

#include <array>

namespace {

struct SampleApp {
    const char* id;
    const char* name;
    const char* colorHex;
    std::array<qint64, 6> pattern;

    qint64 patternSum() const {
        qint64 sum = 0;
        for (qint64 amount : pattern)
            sum += amount;
        return sum;
    }

    // The first non-zero amount in the pattern, used as the price of a recent sale: {0, 499, 0,
    // 3999, 499, 0} gives 499. A pattern of zeros would give 0.
    qint64 firstSale() const {
        for (qint64 amount : pattern) {
            if (amount > 0)
                return amount;
        }
        return 0;
    }
};

constexpr std::array<SampleApp, 4> sampleApps{{
    {"sample-1", "Quill Timer", "#FF9F0A", {0, 499, 0, 3999, 499, 0}},
    {"sample-2", "Harbor Kit", "#0A84FF", {0, 0, 14900, 0, 0, 19900}},
    {"sample-3", "Lumen Pad", "#BF5AF2", {900, 0, 1900, 0, 900, 0}},
    {"sample-4", "Subtitlery", "#30D158", {1200, 0, 0, 9900, 0, 1200}},
}};

constexpr qint64 hourSeconds = 3600;
constexpr qint64 daySeconds = 86400;

// Subtracts the minutes, seconds and milliseconds of local time, so zones with a half-hour offset
// work too. At 10:45:20.250 UTC in a zone at +5:30 it is 16:15:20.250 locally, so 920250 ms are
// taken off and the result is 10:30 UTC.
QDateTime startOfHour(const QDateTime& now, const QTimeZone& zone) {
    const QTime local = now.toTimeZone(zone).time();
    return now.addMSecs(-qint64(local.minute() * 60 + local.second()) * 1000 - local.msec());
}

} // namespace

namespace WidgetSnapshotSample {

WidgetSnapshot sample(const QDateTime& now, const QString& currency, const QTimeZone& zone) {
    WidgetSnapshot snapshot;

    const QDateTime hourStart = startOfHour(now, zone);
    for (int b = 0; b < 24; ++b) {
        // Oldest first: b = 0 starts 23 hours before the current hour and b = 23 is the current
        // hour itself.
        WidgetSnapshot::Bucket bucket{.start = hourStart.addSecs((b - 23) * hourSeconds), .perApp = {}};
        for (int r = 0; r < int(sampleApps.size()); ++r)
            bucket.perApp[QString::fromLatin1(sampleApps[r].id)] = sampleApps[r].pattern[(b + r) % 6];
        snapshot.hourly.append(std::move(bucket));
    }

    const QDateTime dayStart = now.toTimeZone(zone).date().startOfDay(zone);
    for (int f = 0; f < 7; ++f) {
        WidgetSnapshot::Bucket bucket{.start = dayStart.addSecs((f - 6) * daySeconds), .perApp = {}};
        for (int h = 0; h < int(sampleApps.size()); ++h)
            bucket.perApp[QString::fromLatin1(sampleApps[h].id)] =
                sampleApps[h].patternSum() * ((3 * h + 7 * f) % 5 + 3);
        snapshot.daily.append(std::move(bucket));
    }

    for (const SampleApp& app : sampleApps) {
        const qint64 today = 3 * app.patternSum();
        const qint64 yesterday = today * 4 / 5;
        snapshot.apps.append({.id = QString::fromLatin1(app.id),
                              .name = QString::fromLatin1(app.name),
                              .colorHex = QString::fromLatin1(app.colorHex),
                              .currency = currency,
                              .todayMinor = today,
                              .yesterdaySameTimeMinor = yesterday,
                              .todayAppMinor = today,
                              .yesterdaySameTimeAppMinor = yesterday,
                              .todaySalesCount = 3,
                              .iconPNG = std::nullopt});
        snapshot.todayTotalMinor += today;
    }

    for (int l = 0; l < 8; ++l) {
        // Two passes over the four apps, newest sale first: 300 seconds ago, then 2200, down to
        // 13600 for the last. The literal 4 has to match the size of sampleApps.
        const SampleApp& app = sampleApps[l % 4];
        snapshot.recentSales.append({.id = QStringLiteral("s%1").arg(l),
                                     .appID = QString::fromLatin1(app.id),
                                     .appName = QString::fromLatin1(app.name),
                                     .colorHex = QString::fromLatin1(app.colorHex),
                                     .amountBaseMinor = app.firstSale(),
                                     .amountAppMinor = app.firstSale(),
                                     .appCurrency = currency,
                                     .kind = l == 2 ? QStringLiteral("renewal") : QStringLiteral("purchase"),
                                     .occurredAt = now.addSecs(-(300 + 1900 * l))});
    }

    snapshot.generatedAt = now;
    snapshot.baseCurrency = currency;
    snapshot.yesterdaySameTimeMinor = snapshot.todayTotalMinor * 4 / 5;
    snapshot.todaySalesCount = 14;
    snapshot.privacyMode = false;
    return snapshot;
}

} // namespace WidgetSnapshotSample
