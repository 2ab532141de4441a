/*
 * Builds the display row for a sale from the sale, its app and the exchange rates. saleRow gathers
 * the parts: app details or their substitutes, a badge, two summary texts, and the amount with its
 * style and help. The summaries come straight from saleSummary or, when the caller passes a
 * SaleSummaries, from its cache, which calls saleSummary once per distinct key.
 */
#include "design/salerow.h"

#include "model/countryflag.h"
#include "model/saleevent.h"
#include "model/salephrases.h"
#include "model/trackedapp.h"

#include <QStringList>

namespace {

const QString separator = QStringLiteral(" · ");

QString signedText(const Money& money) {
    Money::FormatOptions options;
    options.showSign = true;
    return money.formatted(options);
}

// Reversals are tested first, so a kind that counts as one is negative whatever the later tests
// say.
SaleRow::AmountStyle amountStyle(SaleKind kind) {
    if (isReversal(kind))
        return SaleRow::AmountStyle::negative;
    if (kind == SaleKind::trialStarted || kind == SaleKind::cancellation)
        return SaleRow::AmountStyle::secondary;
    return SaleRow::AmountStyle::primary;
}

// Production gives an empty text, which stands for no badge.
QString badge(SaleEnvironment environment) {
    switch (environment) {
    case SaleEnvironment::production:
        return {};
    case SaleEnvironment::sandbox:
        return QStringLiteral("Sandbox");
    case SaleEnvironment::test:
        return QStringLiteral("Test");
    }
    return {};
}

} // namespace

QString saleSummary(const SaleEvent& sale, bool relaxed) {
    const QString phrase = kindLabel(sale.kind(), sale.productName);
    QStringList parts{phrase};
    // The product name is added only when the phrase does not already contain it, so it is not
    // shown twice.
    if (relaxed && sale.productName && !sale.productName->isEmpty() && !phrase.contains(*sale.productName))
        parts << *sale.productName;
    if (sale.country) {
        // A country for which no flag is found adds nothing, not even a separator.
        if (const std::optional<QString> flag = countryFlag(*sale.country))
            parts << *flag;
    }
    return parts.join(separator);
}

// The two checks are independent, so there can be no line, one or both. A sale charged in EUR with
// base currency USD and shown in GBP gets both; one in GBP throughout gets an empty text.
QString saleAmountHelp(const SaleEvent& sale, const Money& shown) {
    QStringList lines;
    const Money charged = sale.amount();
    if (charged.currency != shown.currency)
        lines << QStringLiteral("Paid ") + signedText(charged) +
                     QStringLiteral(" (converted at today's rate)");
    if (sale.baseCurrency.toUpper() != shown.currency)
        lines << signedText(sale.baseAmount()) + QStringLiteral(" in base currency");
    return lines.join(u'\n');
}

// Hashing has_value as well tells a missing product or country from an empty one, as both give the
// same empty text.
size_t qHash(const SaleSummaries::Key& key, size_t seed) {
    return qHashMulti(seed, key.kind, key.product.value_or(QString()), key.product.has_value(),
                      key.country.value_or(QString()), key.country.has_value());
}

// A miss stores both texts at once. Copy what you need from the returned reference before the next
// call, since an insertion can move the entries.
const SaleSummaries::Phrased& SaleSummaries::of(const SaleEvent& sale) {
    Key key{sale.kindRaw, sale.productName, sale.country};
    auto found = m_phrased.constFind(key);
    if (found == m_phrased.constEnd())
        found = m_phrased.insert(std::move(key), {saleSummary(sale, true), saleSummary(sale, false)});
    return *found;
}

// `app` may be null: the row then gets a substitute name, a grey colour, no icon and the platform
// "other". `summaries` may be null too, which costs fresh phrasing for each row.
SaleRow saleRow(const SaleEvent& sale, const TrackedApp* app, const FXRates& rates,
                const QString& preferredCurrency, SaleSummaries* summaries) {
    SaleRow row;
    row.id = sale.id;
    row.appName = app ? app->name : QStringLiteral("Deleted app");
    row.colorHex = app ? app->colorHex : QStringLiteral("#888888");
    row.iconData = app ? app->iconData : std::nullopt;
    row.platformRaw = app ? app->platformRaw : QStringLiteral("other");
    row.environmentBadge = badge(sale.environment());
    if (summaries) {
        const SaleSummaries::Phrased& phrased = summaries->of(sale);
        row.relaxedSummary = phrased.relaxed;
        row.compactSummary = phrased.compact;
    } else {
        row.relaxedSummary = saleSummary(sale, true);
        row.compactSummary = saleSummary(sale, false);
    }
    row.provider = sale.provider();
    row.amount = sale.appAmount(rates, app, preferredCurrency);
    row.amountStyle = amountStyle(sale.kind());
    // Needs row.amount to be set already, because the help compares the sale's other currencies
    // with the shown one.
    row.amountHelp = saleAmountHelp(sale, row.amount);
    row.occurredAt = sale.occurredAt;
    return row;
}
