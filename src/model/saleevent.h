#pragma once

#include "model/fxrates.h"
#include "model/providerkind.h"
#include "model/recordenums.h"
#include "shared/widget/money.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

struct TrackedApp;
class UserDefaults;

// One stored sale. `id` is the sale id derived from the provider's event.
struct SaleEvent {
    QString id;
    std::optional<QUuid> appID;
    std::optional<QUuid> sourceID; // none once the source is deleted
    QString providerRaw;
    QString kindRaw;
    qint64 amountMinor = 0; // signed: negative for reversals
    QString currency;
    qint64 amountBaseMinor = 0; // converted into baseCurrency when stored
    QString baseCurrency;
    std::optional<QString> country;
    std::optional<QString> productName;
    QString environmentRaw;
    QDateTime occurredAt; // at the provider
    QDateTime receivedAt; // when the ingest stored it
    std::optional<QString> dedupeKey;
    std::optional<QString> customerHint;

    // Unknown stored text reads as other, production and stripe.
    SaleKind kind() const;
    SaleEnvironment environment() const;
    ProviderKind provider() const;

    Money amount() const;
    Money baseAmount() const;

    // The amount in the currency of `app`, the sale's app (the preferred base currency, read now, when the
    // app has none). Without an app, or without a rate, the stored base amount.
    Money appAmount(const FXRates& rates, const TrackedApp* app, const UserDefaults& defaults) const;
    // The same with the preferred base currency read beforehand, for a thread that may not read defaults.
    Money appAmount(const FXRates& rates, const TrackedApp* app, const QString& preferredCurrency) const;

    bool operator==(const SaleEvent&) const = default;
};

// SaleEvent::appAmount for many sales into one settled currency: each sale currency's rate and digits are
// looked up once. Keeps what it looked up, so each thread needs one of its own.
class AppAmountConverter {
public:
    AppAmountConverter(const FXRates& rates, const QString& appCurrency);

    // SaleEvent::appAmount(rates, app, defaults).minor for an app whose currency is `appCurrency`.
    qint64 minor(const SaleEvent& sale);

private:
    struct Conversion {
        QString currency; // as stored
        QString code;     // upper-cased
        bool same = false;
        std::optional<double> rate;
        double scale = 1; // 10^digits of the sale currency
    };
    const Conversion& conversion(const QString& currency);

    const RateTable& m_rates;
    const QString m_target;
    const int m_targetDigits;
    std::vector<Conversion> m_seen;
    std::size_t m_last = 0;
};
