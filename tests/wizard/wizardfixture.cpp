/*
 * Builds the application core for the wizard tests and gives them blocking helpers. The
 * constructor fills the defaults first, then creates the exchange rates and the model that use
 * them. Coroutine steps and futures are run to their end through waitForTask, while the polling
 * helpers turn the event loop until a condition or a relay count is reached or time runs out.
 */
#include "wizardfixture.h"

#include "platform/appgroup.h"
#include "platform/secretmemorybackend.h"
#include "support/loopbacktransport.h"
#include "support/waitfortask.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <SQLiteCpp/Database.h>

#include <qcorofuture.h>

namespace {

// The future goes in as a parameter, not a capture: the coroutine keeps its parameters in its own
// frame, while captures would die with the temporary lambda.
template <typename T> T awaitFuture(QFuture<T> future) {
    return waitForTask(
        [](QFuture<T> pending) -> QCoro::Task<T> { co_return co_await pending; }(std::move(future)));
}

} // namespace

WizardFixture::WizardFixture(std::unique_ptr<SecretBackend> keyring, QString service)
    : keychain(std::move(service), keyring ? std::move(keyring) : std::make_unique<SecretMemoryBackend>()) {
    defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("EUR"));
    defaults.set(
        FXService::defaultsKey,
        FXService::Table{QStringLiteral("2026-03-11"), noon, {{"EUR", 1.0}, {"USD", 1.25}}}.toJson());
    defaults.set(QStringLiteral("relayBaseURL"), relay.baseURL().toString());
    fx = std::make_unique<FXService>(defaults, clock, QUrl(QStringLiteral("http://127.0.0.1:9/")));
    // The model is the fixture's last member, so it is destroyed first, ahead of the services
    // handed to it here. The adapters' time is read from the manual clock at each call, so moving
    // the clock moves them too.
    model = std::make_unique<AppModel>(
        defaults, AppModel::LiveServices{keychain, *fx, network, scheduler, clock, quietAlertOutlets(),
                                         QDBusConnection::sessionBus(),
                                         AdapterContext{std::make_shared<LoopbackTransport>(stripe.baseURL()),
                                                        [this] { return clock.now(); }}});
    stripe.setList("/v1/invoices", nlohmann::json::array());
    stripe.setList("/v1/charges", nlohmann::json::array());
}

WizardFixture::~WizardFixture() {
    // Cleanups the test did not wait for (a relay deletion answered just now) end before the model goes.
    QDeadlineTimer drain(100);
    while (!drain.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

std::unique_ptr<AddAppFlowModel> WizardFixture::newWizard(std::optional<TrackedApp> app) {
    return std::make_unique<AddAppFlowModel>(*model, std::move(app));
}

TrackedApp WizardFixture::storedApp(const QString& name, const QString& colorHex,
                                    QList<QString> providerRaws) {
    TrackedApp app;
    app.id = QUuid::createUuid();
    app.name = name;
    app.colorHex = colorHex;
    app.platformRaw = QStringLiteral("iOS");
    app.createdAt = noon;
    records().insert(app);
    for (const QString& raw : providerRaws) {
        Source source;
        source.id = QUuid::createUuid();
        source.appID = app.id;
        source.providerRaw = raw;
        source.modeRaw = QStringLiteral("webhookOnly");
        source.keychainRef = QStringLiteral("source.") + source.id.toString(QUuid::WithoutBraces).toUpper();
        source.statusRaw = QStringLiteral("waiting");
        // Counts the sources already stored: the first is created at noon, the second at noon plus
        // one second.
        source.createdAt = noon.addSecs(records().sources(app.id).size());
        records().insert(source);
    }
    return app;
}

void WizardFixture::run(QCoro::Task<> step) {
    waitForTask(std::move(step));
}

void WizardFixture::startRounds(AddAppFlowModel& wizard, QList<ProviderKind> providers, const QString& name) {
    // A wizard opened for an existing app is past this step, so the name is then unused.
    if (wizard.step() == AddAppFlowModel::Step::identity) {
        wizard.setInput(name);
        run(wizard.runNext());
    }
    for (ProviderKind provider : providers)
        wizard.toggleProvider(provider);
    run(wizard.runNext());
}

QStringList WizardFixture::keychainAccounts() {
    QStringList accounts = awaitFuture(keychain.allAccounts());
    // Leaves out the relay's own accounts and sorts the rest, so tests can compare whole lists.
    accounts.removeIf([](const QString& account) { return account.startsWith(u"relay."); });
    accounts.sort();
    return accounts;
}

std::optional<QString> WizardFixture::keychainText(const QString& account) {
    return awaitFuture(keychain.string(account));
}

bool WizardFixture::eventually(const std::function<bool()>& condition, int timeoutMilliseconds) {
    QDeadlineTimer deadline(timeoutMilliseconds);
    // The condition is tested before the deadline, so one that already holds succeeds without
    // turning the event loop.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

bool WizardFixture::waitForRelay(const QString& route, int count) {
    // The spy exists before the first count is read. The 5 seconds apply to each wait, and a
    // request on another route also ends a wait, so the whole call can take longer.
    QSignalSpy handled(&relay, &TestRelay::requestHandled);
    while (relay.requestCount(route) < count) {
        if (!handled.wait(5000))
            return false;
    }
    return true;
}

void WizardFixture::breakTable(const char* table) {
    // A second connection to the same store file; without the create flag a missing file is an
    // error, not a new empty database.
    SQLite::Database raw(QDir(AppGroup::containerPath()).filePath("Kestrel.sqlite").toStdString(),
                         SQLite::OPEN_READWRITE);
    raw.exec(std::string("ALTER TABLE ") + table + " RENAME TO " + table + "_gone");
}
