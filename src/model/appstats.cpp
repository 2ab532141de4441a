/*
 * Builds one app's statistics in a single pass over its points, then ranks what was gathered. Each
 * point feeds the country tally and the revenue, then the sale or reversal figures of its product,
 * and last the counter for its kind. Product rows are found through two lookups, first by the
 * stored text and then by the trimmed, composed name, so different spellings end in one row. The
 * ranking must wait until the loop has ended, because later reversals still change the totals.
 */
#include "model/appstats.h"

#include "model/billingperiodcache.h"
#include "model/countrytally.h"

#include <QHash>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>

namespace {

// Covers no-break spaces too, as they are space separators, but not line breaks, which stay part
// of a name.
bool isTrimmed(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// An "é" stored as one character or as "e" with a combining accent gives the same key. If ICU
// reports an error the text is used as it stands, so names then match by exact spelling only.
icu::UnicodeString composed(const QString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    if (U_FAILURE(status))
        return unicode;
    icu::UnicodeString normalized = nfc->normalize(unicode, status);
    return U_SUCCESS(status) ? normalized : unicode;
}

QString fromUnicode(const icu::UnicodeString& text) {
    // The length is passed along because ICU's buffer need not end in a null.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

bool isPaidKind(SaleKind kind) {
    return kind == SaleKind::purchase || isSubscriptionCharge(kind);
}

// Rows keyed by the composed name, since canonically equal names are one product; the row keeps the
// first spelling met. Stored names repeat, so each distinct one is trimmed and composed once.
class ProductRows {
public:
    // The returned reference holds only until the next call, since a new product can make m_rows
    // move its entries.
    AppStats::ProductRow& rowFor(const std::optional<QString>& product) {
        const QString& stored = product ? *product : m_none;
        auto cached = m_rowOfStored.constFind(stored);
        if (cached == m_rowOfStored.cend()) {
            const QString name = product ? productRowName(product) : QStringLiteral("Other");
            const icu::UnicodeString key = composed(name);
            const QString keyText = fromUnicode(key);
            auto known = m_rowOfKey.constFind(keyText);
            if (known == m_rowOfKey.cend()) {
                // The index is taken before push_back, so it is the position the new entry is
                // about to get.
                known = m_rowOfKey.insert(keyText, m_rows.size());
                m_rows.push_back({{name, 0, 0}, key});
            }
            cached = m_rowOfStored.insert(stored, known.value());
        }
        return m_rows[cached.value()].row;
    }

    std::vector<AppStats::ProductRow> ranked() {
        std::vector<Entry*> kept;
        for (Entry& entry : m_rows) {
            // Drops rows without sales whose total is 0, such as one made by a reversal of amount
            // 0. A product with nothing but refunds stays, with a negative total.
            if (entry.row.units > 0 || entry.row.total != 0)
                kept.push_back(&entry);
        }
        std::sort(kept.begin(), kept.end(), [](const Entry* a, const Entry* b) {
            if (a->row.total != b->row.total)
                return a->row.total > b->row.total;
            if (a->row.units != b->row.units)
                return a->row.units > b->row.units;
            // Keys are distinct between rows, so this settles every tie and the order does not
            // depend on the order of the points.
            return a->key.compareCodePointOrder(b->key) < 0;
        });
        std::vector<AppStats::ProductRow> rows;
        rows.reserve(kept.size());
        for (const Entry* entry : kept)
            rows.push_back(entry->row);
        return rows;
    }

private:
    struct Entry {
        AppStats::ProductRow row;
        icu::UnicodeString key;
    };
    // No product and an empty stored name both land in "Other", so they may share this key.
    const QString m_none;
    // Both maps hold positions in m_rows, not pointers, so they stay right when the vector grows.
    QHash<QString, size_t> m_rowOfStored;
    QHash<QString, size_t> m_rowOfKey;
    std::vector<Entry> m_rows;
};

} // namespace

QString productRowName(const std::optional<QString>& product) {
    if (!product)
        return QStringLiteral("Other");
    // The name is the half-open range from first to last: " \tPro " has 6 characters and ends with
    // first 2 and last 5. Text of blanks alone makes the two meet, which gives "Other".
    qsizetype first = 0;
    qsizetype last = product->size();
    while (first < last && isTrimmed(product->at(first)))
        ++first;
    while (last > first && isTrimmed(product->at(last - 1)))
        --last;
    return first == last ? QStringLiteral("Other") : product->sliced(first, last - first);
}

AppStats computeAppStats(const QList<EventPoint>& points, const std::optional<QDateTime>& start) {
    // Without a start the limit is the smallest possible value, so no point is skipped.
    const qint64 from = start ? start->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    AppStats stats;
    ProductRows products;
    // Indexed by the enum's value further down, so this order must match the order of the enum's
    // cases.
    std::array<AppStats::PlanRow, 3> plans = {{{Analytics::BillingPeriod::weekly},
                                               {Analytics::BillingPeriod::monthly},
                                               {Analytics::BillingPeriod::yearly}}};
    BillingPeriodCache periods;
    CountryTally countries;

    for (const EventPoint& point : points) {
        if (point.date.toMSecsSinceEpoch() < from)
            continue;
        countries.add(point.country, point.amount);
        stats.revenue += point.amount;
        // A paid kind with amount 0 is no sale and creates no product row here, yet the switch
        // below still counts it by its kind.
        if (isPaidKind(point.kind) && point.amount > 0) {
            ++stats.sales;
            AppStats::ProductRow& row = products.rowFor(point.product);
            ++row.units;
            row.total += point.amount;
            if (point.kind != SaleKind::purchase) {
                AppStats::PlanRow& plan = plans[size_t(periods.periodOf(point.product))];
                ++plan.charges;
                plan.total += point.amount;
            }
        } else if (isReversal(point.kind)) {
            // Reversals count by size, so -300 and 300 both add 300 to the refunded amount and
            // take 300 off the product.
            const qint64 magnitude = point.amount < 0 ? -point.amount : point.amount;
            ++stats.refunds;
            stats.refundedAmount += magnitude;
            products.rowFor(point.product).total -= magnitude;
        }
        switch (point.kind) {
        case SaleKind::subscriptionStarted:
            ++stats.newSubscriptions;
            break;
        case SaleKind::renewal:
            ++stats.renewals;
            break;
        case SaleKind::trialStarted:
            ++stats.trialsStarted;
            break;
        case SaleKind::trialConverted:
            ++stats.trialsConverted;
            break;
        case SaleKind::cancellation:
            ++stats.cancellations;
            break;
        default:
            break;
        }
    }

    stats.products = products.ranked();
    // The display order differs from the array's order, so it is spelled out here.
    for (Analytics::BillingPeriod billing :
         {Analytics::BillingPeriod::monthly, Analytics::BillingPeriod::yearly,
          Analytics::BillingPeriod::weekly}) {
        if (plans[size_t(billing)].charges > 0)
            stats.plans.push_back(plans[size_t(billing)]);
    }

    stats.countries = countries.top(8);
    // Counts beyond the 8 listed countries, and includes those whose refunds outweigh their sales.
    stats.countryCount = countries.paidCountries();
    return stats;
}
