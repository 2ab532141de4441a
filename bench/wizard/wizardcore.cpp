/*
 * Sets up the application model with its settings, secrets, rates and relay for a benchmark, and
 * gives the two waits that drive it. Waiting means running the Qt event loop on the calling
 * thread.
 */
#include "wizardcore.h"

#include "model/clock.h"
#include "platform/secretmemorybackend.h"
#include "support/quietalertoutlets.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>

WizardCore::WizardCore()
    : defaults(QDir(home.configPath()).filePath(QStringLiteral("pennyloft/defaults.json")))
    , keychain(QStringLiteral("com.pennyloft.app.secrets"), std::make_unique<SecretMemoryBackend>()) {
    // Both settings are written before the rates and the model are built on them. The relay member
    // already exists here, so its address is known.
    defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
    defaults.set(QStringLiteral("relayBaseURL"), relay.baseURL().toString());
    // Nothing answers there: the rates stay as stored, and every sale here is in the base currency.
    rates =
        std::make_unique<FXService>(defaults, Clock::system(), QUrl(QStringLiteral("http://127.0.0.1:9/")));
    model = std::make_unique<AppModel>(defaults, AppModel::LiveServices{keychain, *rates, network, scheduler,
                                                                        Clock::system(), quietAlertOutlets(),
                                                                        QDBusConnection::sessionBus()});
}

// The body runs while all members are still alive; the model, declared last, is then destroyed
// first.
WizardCore::~WizardCore() {
    // Cleanups on their way (a relay deletion) end before the model goes.
    spin(100);
}

void WizardCore::spin(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

// The condition is tested before any event runs and again after each round, so it is called many
// times and should have no side effects. It is also tested before the clock, so a late success
// still counts.
bool WizardCore::waitUntil(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}
