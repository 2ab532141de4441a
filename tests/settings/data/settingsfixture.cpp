/*
 * Builds an AppModel over a test's own defaults, clock, scheduler, relay and in-memory keychain,
 * and fills its store with records at times fixed relative to noon. The constructor writes the
 * defaults first, then makes the FX service, then the model that refers to both. The stored...
 * helpers insert through records(), which reaches into the model, so they work from construction
 * until the model goes. Waiting is done by spinning the Qt event loop in eventually(), while the
 * destructor spins it for a fixed time to let late work finish.
 */
#include "settingsfixture.h"

#include "platform/secretmemorybackend.h"
#include "support/quietalertoutlets.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QThreadPool>

HeldThreadPool::HeldThreadPool()
    : m_threads(QThreadPool::globalInstance()->maxThreadCount()) {
    QSemaphore started;
    // One blocking task for each thread the pool may run; with fewer, a thread would stay free to
    // take the work that is meant to wait.
    for (int i = 0; i < m_threads; ++i)
        QThreadPool::globalInstance()->start([this, &started] {
            started.release();
            m_release.acquire();
        });
    // Returns once each task is running rather than queued. This also keeps the local semaphore
    // alive while the tasks still have to release it.
    started.acquire(m_threads);
}

HeldThreadPool::~HeldThreadPool() {
    // Hands out one permit per task, so all of them return and the pool can take up the work
    // queued behind them.
    m_release.release(m_threads);
}

SettingsFixture::SettingsFixture()
    : keychain(QStringLiteral("com.pennyloft.app.secrets"), std::make_unique<SecretMemoryBackend>()) {
    defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
    // Points the model at this fixture's relay, and has to be stored before the model is built on
    // these defaults.
    defaults.set(QStringLiteral("relayBaseURL"), relay.baseURL().toString());
    fx = std::make_unique<FXService>(defaults, clock, QUrl(QStringLiteral("http://127.0.0.1:9/")));
    // The model is given a reference to *fx, so fx must exist first and outlive it; the header
    // declares model last, which makes it the first member destroyed. No bus is opened here under
    // the name "none", so that D-Bus connection is a disconnected one.
    model = std::make_unique<AppModel>(
        defaults, AppModel::LiveServices{keychain, *fx, network, scheduler, clock, quietAlertOutlets(),
                                         QDBusConnection(QStringLiteral("none"))});
}

SettingsFixture::~SettingsFixture() {
    // Cleanups the test did not wait for (a relay answer on its way) end before the model goes.
    QDeadlineTimer drain(100);
    // Runs for the full 100 ms even when nothing is pending, since there is no condition that
    // could end it sooner.
    while (!drain.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

TrackedApp SettingsFixture::storedApp(const QString& name, int sortIndex) {
    TrackedApp app;
    app.id = QUuid::createUuid();
    app.name = name;
    app.colorHex = QStringLiteral("#3478F6");
    app.platformRaw = QStringLiteral("iOS");
    // Creation times follow the sort index, one second apart, so both orders agree: index 2 gives
    // 12:00:02.
    app.createdAt = noon.addSecs(sortIndex);
    app.sortIndex = sortIndex;
    app.currencyCode = QStringLiteral("USD");
    records().insert(app);
    return app;
}

Source SettingsFixture::storedSource(const TrackedApp& app, const QString& providerRaw,
                                     const SourceStatus& status, std::optional<QDateTime> lastEventAt) {
    Source source;
    source.id = QUuid::createUuid();
    source.appID = app.id;
    source.providerRaw = providerRaw;
    source.modeRaw = QStringLiteral("webhookOnly");
    // Only the reference is stored, such as "source." and the id in capitals without braces; no
    // secret is put in the keychain for it.
    source.keychainRef = QStringLiteral("source.") + source.id.toString(QUuid::WithoutBraces).toUpper();
    source.setStatus(status);
    source.lastEventAt = std::move(lastEventAt);
    // Counts the sources before this one goes in, so the first is created at noon, the second a
    // second later, and so on. That gives sources a definite order without the caller passing one.
    source.createdAt = noon.addSecs(records().sources().size());
    records().insert(source);
    return source;
}

SaleEvent SettingsFixture::storedSale(const TrackedApp& app, const QString& id, const QDateTime& occurredAt,
                                      qint64 amountMinor, const QString& environmentRaw) {
    SaleEvent sale;
    sale.id = id;
    sale.appID = app.id;
    sale.providerRaw = QStringLiteral("stripe");
    sale.kindRaw = QStringLiteral("purchase");
    sale.amountMinor = amountMinor;
    sale.currency = QStringLiteral("USD");
    // The sale is already in the base currency, so the converted amount is the same number and no
    // exchange rate is needed.
    sale.amountBaseMinor = amountMinor;
    sale.baseCurrency = QStringLiteral("USD");
    sale.environmentRaw = environmentRaw;
    sale.occurredAt = occurredAt;
    sale.receivedAt = occurredAt;
    records().insert(sale);
    return sale;
}

void SettingsFixture::storeFixture() {
    const TrackedApp tally = storedApp(QStringLiteral("Tally"), 0);
    const TrackedApp plot = storedApp(QStringLiteral("Plotline"), 1);
    const TrackedApp hostile = storedApp(QStringLiteral("<b>x</b>"), 2);
    storedSource(tally, QStringLiteral("stripe"), SourceStatus::connected(), noon.addSecs(-3 * 3600));
    storedSource(plot, QStringLiteral("paddle"), SourceStatus::waiting());
    storedSource(hostile, QStringLiteral("polar"),
                 SourceStatus::error(QStringLiteral("The key was rejected (<i>401</i>)")), noon.addDays(-1));
    // With noon on 11 March 2026, the sales fall on 4 February 2025, 19 February 2026, and 11:00
    // and 11:30 on the day itself. The first is outside both this year and the last 30 days, and
    // the last is the one sandbox sale; the export test depends on these gaps.
    storedSale(tally, QStringLiteral("sale-1"), noon.addDays(-400));
    storedSale(tally, QStringLiteral("sale-2"), noon.addDays(-20));
    storedSale(plot, QStringLiteral("sale-3"), noon.addSecs(-3600), 1299);
    storedSale(plot, QStringLiteral("sale-4"), noon.addSecs(-1800), 999, QStringLiteral("sandbox"));
}

bool SettingsFixture::eventually(const std::function<bool()>& condition, int timeoutMilliseconds) {
    QDeadlineTimer deadline(timeoutMilliseconds);
    // The condition is tested before the deadline, so one that already holds succeeds without any
    // event being delivered, and one that comes true in the last turn still counts. It is called
    // repeatedly and should have no side effects.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}
