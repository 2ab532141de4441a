/*
 * Gives the dashboard tests an application model on a store they can fill with apps and sales, and
 * a way to wait for the models that watch it. The constructors set the base currency and then
 * create the model; the helpers write through its main context. After a write, settle() has to run
 * before a test looks at figures that are loaded in the background.
 */
#include "dashboardfixture.h"

#include "dashboards/latestload.h"
#include "model/store.h"
#include "model/storecontext.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QThread>

// The reference binds to the fixture's own defaults, so those must be created first. On
// destruction the model goes first and the home last.
DashboardFixture::DashboardFixture()
    : home(std::make_unique<TemporaryHome>())
    , ownDefaults(
          std::make_unique<UserDefaults>(QDir(home->configPath()).filePath("pennyloft/defaults.json")))
    , defaults(*ownDefaults) {
    defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
    model = std::make_unique<AppModel>(defaults);
}

// Leaves home and ownDefaults null; the caller's defaults must outlive the fixture.
DashboardFixture::DashboardFixture(UserDefaults& shared)
    : defaults(shared) {
    defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
    model = std::make_unique<AppModel>(defaults);
}

void DashboardFixture::clearStore() {
    // One write around all removals groups them. The second loop also catches the sales that
    // belong to no app.
    context().write([&] {
        for (const TrackedApp& app : context().apps())
            context().removeApp(app.id);
        for (const SaleEvent& sale : context().sales())
            context().removeSale(sale.id);
    });
}

DashboardFixture::~DashboardFixture() = default;

StoreContext& DashboardFixture::context() {
    return model->store().mainContext();
}

TrackedApp DashboardFixture::addApp(const QString& name, const QString& colorHex, qint64 sortIndex) {
    TrackedApp app;
    // Derived from the name, so the same name gives the same id in every run, and two apps in one
    // store need different names.
    app.id = QUuid::createUuidV5(QUuid(), name);
    app.name = name;
    app.colorHex = colorHex;
    app.platformRaw = QStringLiteral("iOS");
    app.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    app.sortIndex = sortIndex;
    app.currencyCode = QStringLiteral("USD");
    context().insert(app);
    return app;
}

SaleEvent DashboardFixture::addSale(const QString& id, const std::optional<QUuid>& appID,
                                    const QDateTime& occurredAt, qint64 baseMinor, SaleKind kind,
                                    SaleEnvironment environment) {
    SaleEvent sale;
    sale.id = id;
    sale.appID = appID;
    sale.providerRaw = QStringLiteral("stripe");
    sale.kindRaw = storedText(kind);
    // Original and base amount are equal and both in dollars, so no exchange rate affects the
    // expected figures.
    sale.amountMinor = baseMinor;
    sale.currency = QStringLiteral("USD");
    sale.amountBaseMinor = baseMinor;
    sale.baseCurrency = QStringLiteral("USD");
    sale.environmentRaw = storedText(environment);
    sale.occurredAt = occurredAt.toUTC();
    sale.receivedAt = sale.occurredAt;
    context().insert(sale);
    return sale;
}

void DashboardFixture::settle() {
    // The store announces commits queued and the models start their reads in the turn after; the figures
    // arrive from the workers later still.
    const QDeadlineTimer deadline(10'000);
    // At least three turns, because nothing is in flight before the queued announcements have
    // started the reads. After ten seconds the wait just ends, and the test's own checks show what
    // is missing.
    for (int turn = 0; (turn < 3 || LatestLoad::inFlight() > 0) && !deadline.hasExpired(); ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (LatestLoad::inFlight() > 0)
            QThread::msleep(1);
    }
}
