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
    if (!app)
        return baseAmount();
    const QString target =
        (app->currencyCode ? *app->currencyCode : preferredBaseCurrency(defaults)).toUpper();
    const Money original = amount();
    if (original.currency == target)
        return original;
    const auto rate = crossRate(original.currency, target, rates.rates);
    if (!rate)
        return baseAmount();
    return convertedMoney(original, *rate, target).value_or(baseAmount());
}
