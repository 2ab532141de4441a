#pragma once

#include "model/fxrates.h"
#include "model/providerkind.h"
#include "shared/widget/money.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

struct SaleEvent;
struct TrackedApp;

// What one sale row shows, worked out once from the stored sale, its app (none once deleted), the current
// rates and the preferred base currency. Colours stay texts: the row's accent depends on the window's
// appearance.
struct SaleRow {
    enum class AmountStyle { primary, secondary, negative };

    QString id;
    QString appName;
    QString colorHex; // the app's colour text, "#888888" without an app
    std::optional<QByteArray> iconData;
    QString platformRaw;
    QString environmentBadge; // empty for production
    QString relaxedSummary;
    QString compactSummary;
    ProviderKind provider = ProviderKind::stripe;
    Money amount; // in the app's currency
    AmountStyle amountStyle = AmountStyle::primary;
    QString amountHelp; // never masked: it is the detail a user hovers for
    QDateTime occurredAt;
    QString section;           // what groups rows, when a list groups them
    bool sectionStart = false; // the first row of its group, which carries the group's header

    bool operator==(const SaleRow&) const = default;
};

// The summaries of many rows: those of each kind, product and country are phrased once and then shared. A
// store holds a handful of each. Keeps what it phrased, so each thread needs one of its own.
class SaleSummaries {
public:
    struct Phrased {
        QString relaxed;
        QString compact;
    };
    const Phrased& of(const SaleEvent& sale);

private:
    struct Key {
        QString kind;
        std::optional<QString> product;
        std::optional<QString> country;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed);
    QHash<Key, Phrased> m_phrased;
};

// `preferredCurrency` is the currency of an app without one of its own. Reads no defaults, so that a worker
// can make rows; `summaries`, when given, phrases them.
SaleRow saleRow(const SaleEvent& sale, const TrackedApp* app, const FXRates& rates,
                const QString& preferredCurrency, SaleSummaries* summaries = nullptr);

// The parts joined by " · ": the sale phrase, in the relaxed form the product unless the phrase holds it,
// then the country's flag when it has one.
QString saleSummary(const SaleEvent& sale, bool relaxed);
// "Paid +€9.00 (converted at today's rate)" when charged in another currency than shown, and
// "+€8.30 in base currency" when the base currency is not the shown one; empty when neither.
QString saleAmountHelp(const SaleEvent& sale, const Money& shown);
