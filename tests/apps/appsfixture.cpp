/*
 * Builds the application model that the app tests run on and fills its store with made-up apps,
 * sources and sales. The home directory, the standard defaults and the store file are shared by
 * the whole program, so construction resets the base currency and empties the store before a test
 * adds its own records. Inserts reach the models through queued announcements and worker threads,
 * so a test calls settle() after changing the store and before reading a model.
 */
#include "appsfixture.h"

#include "dashboards/latestload.h"
#include "model/store.h"
#include "model/storecontext.h"

#include "support/temporaryhome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// One temporary home for the whole program: the standard defaults and the store file live in it.
class AppsHome : public testing::Environment {
public:
    void SetUp() override { m_home = std::make_unique<TemporaryHome>(); }
    void TearDown() override { m_home.reset(); }

private:
    std::unique_ptr<TemporaryHome> m_home;
};

// Registration happens during static initialisation, ahead of the test run, while the home itself
// is created later in SetUp. The test framework owns the environment and deletes it, so this
// pointer must not be freed.
[[maybe_unused]] const testing::Environment* const appsHome = testing::AddGlobalTestEnvironment(new AppsHome);

} // namespace

// The currency is written before the model is built, so the model starts out in US dollars
// whatever an earlier test left in the defaults. The final settle lets the announcements of the
// clearing pass before the test begins.
AppsFixture::AppsFixture()
    : defaults(UserDefaults::standard()) {
    defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
    model = std::make_unique<AppModel>(defaults);
    clearStore();
    settle();
}

AppsFixture::~AppsFixture() = default;

StoreContext& AppsFixture::context() {
    return model->store().mainContext();
}

TrackedApp AppsFixture::addApp(const QString& name, qint64 sortIndex, const QString& colorHex,
                               std::optional<QString> currency) {
    TrackedApp app;
    app.id = QUuid::createUuid();
    app.name = name;
    app.colorHex = colorHex;
    app.platformRaw = QStringLiteral("iOS");
    // Apps and sources draw on the same counter, so an app, a source and another app get times 0,
    // 60 and 120 seconds after the start.
    app.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + 60 * m_added++, Qt::UTC);
    app.sortIndex = sortIndex;
    app.currencyCode = std::move(currency);
    context().insert(app);
    return app;
}

Source AppsFixture::addSource(const TrackedApp& app, const QString& providerRaw, const QString& statusRaw,
                              bool primary) {
    Source source;
    source.id = QUuid::createUuid();
    source.appID = app.id;
    source.providerRaw = providerRaw;
    source.modeRaw = QStringLiteral("webhookOnly");
    source.keychainRef = QStringLiteral("source.") + source.id.toString(QUuid::WithoutBraces);
    source.statusRaw = statusRaw;
    source.isPrimary = primary;
    source.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + 60 * m_added++, Qt::UTC);
    context().insert(source);
    return source;
}

SaleEvent AppsFixture::addSale(const TrackedApp& app, qint64 minor, const QString& currency,
                               const QDateTime& occurredAt, const QString& environmentRaw) {
    SaleEvent sale;
    sale.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    sale.appID = app.id;
    sale.providerRaw = QStringLiteral("stripe");
    sale.kindRaw = QStringLiteral("purchase");
    sale.amountMinor = minor;
    sale.currency = currency;
    // The base amount copies the amount as it is, whatever the currency: a sale of 300 in EUR also
    // carries 300 as its USD base amount.
    sale.amountBaseMinor = minor;
    sale.baseCurrency = QStringLiteral("USD");
    sale.environmentRaw = environmentRaw;
    sale.occurredAt = occurredAt.toUTC();
    sale.receivedAt = sale.occurredAt;
    context().insert(sale);
    return sale;
}

void AppsFixture::clearStore() {
    context().write([&] {
        for (const TrackedApp& app : context().apps())
            context().removeApp(app.id);
        for (const SaleEvent& sale : context().sales())
            context().removeSale(sale.id);
    });
}

void AppsFixture::settle() {
    // The store announces commits queued and the models rebuild in the turn after; the summaries arrive
    // from the workers later still.
    const QDeadlineTimer deadline(10'000);
    // At least three turns run even with nothing in flight, because a load may not have started
    // yet on the first ones. After ten seconds the loop gives up without reporting a failure, so a
    // stuck load shows up in the caller's own expectations.
    for (int turn = 0; (turn < 3 || LatestLoad::inFlight() > 0) && !deadline.hasExpired(); ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (LatestLoad::inFlight() > 0)
            QThread::msleep(1);
    }
}

void AppsFixture::bumpSalesRevision() {
    // The spy has to exist before the bump is scheduled, or the signal could be missed. A timeout
    // is not reported here; the settle afterwards waits for the summaries that the new revision
    // sets off.
    QSignalSpy bumped(model.get(), &AppModel::salesRevisionChanged);
    model->scheduleRevisionBump();
    bumped.wait(5000);
    settle();
}
