/*
 * Builds app, sale and announced-sale records in memory from fixed values, so that a test states
 * only the fields it checks. Nothing here writes to a store: the caller inserts the app and sale
 * itself and can derive the matching announcement from them.
 */
#include "salefixtures.h"

#include "platform/uuidtext.h"

TrackedApp fixtureApp(const QString& name, qint64 sortIndex, std::optional<QString> currency) {
    TrackedApp app;
    // A version 5 UUID is a hash of the name, so one name gives the same id in each run, and two
    // apps of one name would share it.
    app.id = QUuid::createUuidV5(QUuid(), name);
    app.name = name;
    app.colorHex = "#3478F6";
    app.platformRaw = "iOS";
    app.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    app.sortIndex = sortIndex;
    app.currencyCode = std::move(currency);
    return app;
}

SaleEvent fixtureSale(const QString& id, const std::optional<QUuid>& appID, const QDateTime& occurredAt,
                      qint64 baseMinor, SaleKind kind, SaleEnvironment environment) {
    SaleEvent sale;
    sale.id = id;
    sale.appID = appID;
    sale.providerRaw = "stripe";
    sale.kindRaw = storedText(kind);
    sale.amountMinor = baseMinor;
    sale.currency = "USD";
    // Both currencies are USD, so the two amounts are equal and no exchange rate enters.
    sale.amountBaseMinor = baseMinor;
    sale.baseCurrency = "USD";
    sale.environmentRaw = storedText(environment);
    sale.occurredAt = occurredAt;
    sale.receivedAt = occurredAt;
    return sale;
}

IngestedSale ingested(const SaleEvent& sale, const TrackedApp* app) {
    IngestedSale result;
    result.id = sale.id;
    // A sale without an app gets the null UUID.
    result.appID = sale.appID.value_or(QUuid());
    if (app) {
        result.appName = app->name;
        result.appColorHex = app->colorHex;
        result.appIconData = app->iconData;
        result.notificationsEnabled = app->notificationsEnabled;
        result.soundEnabled = app->soundEnabled;
    }
    result.kind = sale.kind();
    result.amount = sale.amount();
    result.appAmount = sale.amount();
    result.baseAmount = sale.baseAmount();
    result.environment = sale.environment();
    result.occurredAt = sale.occurredAt;
    return result;
}
