/*
 * Reads typed values out of a stored sale and expresses its amount in an app's currency.
 * SaleEvent::appAmount() handles one sale at a time, while AppAmountConverter does the same for
 * many by caching what it learns per sale currency. Both fall back to the base amount fixed at
 * storage time when conversion is impossible.
 */
#include "model/saleevent.h"

#include "model/preferredbasecurrency.h"
#include "model/trackedapp.h"

SaleKind SaleEvent::kind() const {
    return fromStoredText<SaleKind>(kindRaw).value_or(SaleKind::other);
}

SaleEnvironment SaleEvent::environment() const {
    return fromStoredText<SaleEnvironment>(environmentRaw).value_or(SaleEnvironment::production);
}

ProviderKind SaleEvent::provider() const {
    return fromStoredText<ProviderKind>(providerRaw).value_or(ProviderKind::stripe);
}

Money SaleEvent::amount() const {
    return {amountMinor, currency.toUpper()};
}

Money SaleEvent::baseAmount() const {
    return {amountBaseMinor, baseCurrency.toUpper()};
}

Money SaleEvent::appAmount(const FXRates& rates, const TrackedApp* app, const UserDefaults& defaults) const {
    // The preference is read just when the app exists but names no currency. In the other cases
    // the empty string goes unused.
    return appAmount(rates, app, app && !app->currencyCode ? preferredBaseCurrency(defaults) : QString());
}

Money SaleEvent::appAmount(const FXRates& rates, const TrackedApp* app,
                           const QString& preferredCurrency) const {
    if (!app)
        return baseAmount();
    const QString target = (app->currencyCode ? *app->currencyCode : preferredCurrency).toUpper();
    const Money original = amount();
    // Equal currencies return the original untouched, so no rate is needed and no rounding occurs.
    if (original.currency == target)
        return original;
    const auto rate = crossRate(original.currency, target, rates.rates);
    if (!rate)
        return baseAmount();
    return convertedMoney(original, *rate, target).value_or(baseAmount());
}

// Keeps a reference to the rate table, so `rates` must outlive the converter. The target is
// initialised before its digits, which are computed from it.
AppAmountConverter::AppAmountConverter(const FXRates& rates, const QString& appCurrency)
    : m_rates(rates.rates)
    , m_target(appCurrency.toUpper())
    , m_targetDigits(Money::fractionDigits(m_target)) {}

// The returned reference points into m_seen and may dangle once another currency is added, so use
// it before the next call.
const AppAmountConverter::Conversion& AppAmountConverter::conversion(const QString& currency) {
    // Sales of one currency come in runs, and a store holds a handful of currencies.
    if (m_last < m_seen.size() && m_seen[m_last].currency == currency)
        return m_seen[m_last];
    for (std::size_t i = 0; i < m_seen.size(); ++i) {
        if (m_seen[i].currency == currency) {
            m_last = i;
            return m_seen[i];
        }
    }
    Conversion added;
    added.currency = currency;
    added.code = currency.toUpper();
    added.same = added.code == m_target;
    // An empty rate is cached too, so a currency without one is not looked up again for each sale.
    if (!added.same)
        added.rate = crossRate(added.code, m_target, m_rates);
    for (int digit = 0; digit < Money::fractionDigits(added.code); ++digit)
        added.scale *= 10;
    // Taken before the push, the old size is the index of the new entry.
    m_last = m_seen.size();
    m_seen.push_back(std::move(added));
    return m_seen.back();
}

// Follows the same order as SaleEvent::appAmount(): same currency, then missing rate, then
// conversion, so both must change together.
qint64 AppAmountConverter::minor(const SaleEvent& sale) {
    const Conversion& found = conversion(sale.currency);
    if (found.same)
        return sale.amountMinor;
    if (!found.rate)
        return sale.amountBaseMinor;
    // Beyond 2^53 minor units the count is not exact in a double; convertedMoney takes the slow road.
    constexpr qint64 exactLimit = qint64(1) << 53;
    if (sale.amountMinor <= -exactLimit || sale.amountMinor >= exactLimit) {
        const auto converted = convertedMoney({sale.amountMinor, found.code}, *found.rate, m_target);
        return converted ? converted->minor : sale.amountBaseMinor;
    }
    // With two digits on both sides, 1999 becomes 19.99; at a rate of 2 that is 39.98, or 3998
    // minor units.
    const double major = static_cast<double>(sale.amountMinor) / found.scale;
    return scaledShortestDecimal(major * *found.rate, m_targetDigits).value_or(sale.amountBaseMinor);
}
