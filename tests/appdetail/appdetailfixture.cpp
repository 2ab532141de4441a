/*
 * Builds the data that the app detail tests read. Records go into the model's main store context
 * and are returned as copies, so changing one later needs an update on the context. Inserting a
 * sale does not raise the sales revision: a test calls bumpRevision to have new sales read, or
 * settle when only commits and the workers' reads have to finish.
 */
#include "appdetailfixture.h"

#include "dashboards/latestload.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "support/awayfrommidnight.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

AppDetailFixture::AppDetailFixture()
    : defaults(QDir(home.configPath()).filePath("pennyloft/defaults.json")) {
    // Sales are made a minute before now and read back as today's.
    nowAwayFromMidnight(std::chrono::minutes(2));
    // Set before the model is built, so that it starts with this base currency.
    defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
    model = std::make_unique<AppModel>(defaults);
}

AppDetailFixture::~AppDetailFixture() = default;

StoreContext& AppDetailFixture::context() {
    return model->store().mainContext();
}

TrackedApp AppDetailFixture::addApp(const QString& name, std::optional<QString> currency) {
    TrackedApp app{.id = QUuid::createUuid(),
                   .name = name,
                   .colorHex = QStringLiteral("#30D158"),
                   .platformRaw = QStringLiteral("iOS"),
                   .createdAt = QDateTime::currentDateTimeUtc(),
                   .currencyCode = std::move(currency)};
    context().insert(app);
    return app;
}

Source AppDetailFixture::addSource(const TrackedApp& app, ProviderKind provider, const QDateTime& createdAt) {
    Source source{.id = QUuid::createUuid(),
                  .appID = app.id,
                  .providerRaw = storedText(provider),
                  .modeRaw = QStringLiteral("webhookOnly"),
                  .keychainRef = QUuid::createUuid().toString(QUuid::WithoutBraces),
                  .statusRaw = QStringLiteral("connected"),
                  .createdAt = createdAt.isValid() ? createdAt : QDateTime::currentDateTimeUtc()};
    context().insert(source);
    return source;
}

// The base amount repeats the sale's own amount and currency without conversion: 1000 in EUR is
// stored as base 1000 in EUR, whatever the fixture's USD default.
SaleEvent AppDetailFixture::addSale(const TrackedApp& app, qint64 minor, const QString& currency,
                                    const QDateTime& occurredAt, SaleKind kind, ProviderKind provider,
                                    SaleEnvironment environment) {
    SaleEvent sale{.id = QUuid::createUuid().toString(QUuid::Id128),
                   .appID = app.id,
                   .providerRaw = storedText(provider),
                   .kindRaw = storedText(kind),
                   .amountMinor = minor,
                   .currency = currency,
                   .amountBaseMinor = minor,
                   .baseCurrency = currency,
                   .environmentRaw = storedText(environment),
                   .occurredAt = occurredAt.toUTC(),
                   .receivedAt = occurredAt.toUTC()};
    context().insert(sale);
    return sale;
}

// The spy is in place before the bump is scheduled, so the signal can't be missed. On a timeout
// the assertion leaves only this function: settle is skipped and the calling test goes on, marked
// as failed.
void AppDetailFixture::bumpRevision() {
    QSignalSpy bumped(model.get(), &AppModel::salesRevisionChanged);
    model->scheduleRevisionBump();
    ASSERT_TRUE(bumped.wait(5000));
    settle();
}

void AppDetailFixture::settle() {
    // The store announces commits queued and the models start their reads in the turn after; the figures
    // arrive from the workers later still.
    const QDeadlineTimer deadline(10'000);
    // Three turns run even with no load in flight, since the reads may not have started yet.
    // Reaching the deadline ends the loop without a failure of its own.
    for (int turn = 0; (turn < 3 || LatestLoad::inFlight() > 0) && !deadline.hasExpired(); ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (LatestLoad::inFlight() > 0)
            QThread::msleep(1);
    }
}
