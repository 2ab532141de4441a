#pragma once

#include "app/appshell.h"
#include "app/appupdater.h"
#include "app/desktopstatus.h"
#include "core/appmodel.h"
#include "core/ingest/keychainstore.h"
#include "core/systemscheduler.h"
#include "model/fxservice.h"
#include "platform/userdefaults.h"

#include "support/fakerateserver.h"
#include "support/fakestripeapi.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"

#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QStringList>

#include <memory>
#include <optional>

class QQuickWindow;

struct ShellOptions {
    UpdaterConfiguration updates;
    // The update flag as a previous run left it; none leaves it unset.
    std::optional<bool> storedAutomaticChecks;
    // A file where the data folder should be, so the database cannot be opened.
    bool blockedDataFolder = false;
    // No session bus for the desktop status, as on a bare display.
    bool withoutSessionBus = false;
    // The live core, against a relay of its own and Stripe's API on 127.0.0.1, watching the keyring on this
    // bus.
    std::optional<QDBusConnection> keyringBus;
    // Secrets on the session's Secret Service under this service name, in place of memory.
    std::optional<QString> keyringService;
    // What the live core measures time with; the system clock when none.
    const Clock* clock = nullptr;
    // A first run shows onboarding; every other run begins where a finished onboarding left it.
    bool firstRun = false;
};

// One application shell as main() builds it, in a temporary home, recording every QML warning.
class ShellFixture {
public:
    explicit ShellFixture(const ShellOptions& options = {});
    ~ShellFixture();

    // Opens the main window and waits until it is shown and active.
    QQuickWindow* openMainWindow();
    // Stores "Orchard Notes" (USD) with `count` production purchases of `amountMinor` cents in the last
    // minutes.
    TrackedApp addAppWithSales(int count, qint64 amountMinor);

    TemporaryHome home;
    UserDefaults defaults;
    QNetworkAccessManager network;
    KeychainStore keychain;
    FakeRateServer rateServer;
    FXService rates;
    SystemScheduler scheduler;
    // The live core's relay on 127.0.0.1; none without the live core.
    std::unique_ptr<TestRelay> relay;
    std::unique_ptr<FakeStripeAPI> stripe;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AppUpdater> updater;
    std::unique_ptr<DesktopStatus> status;
    QQmlEngine engine;
    std::unique_ptr<AppShell> shell;
    QStringList warnings;
};

// Writes the window's picture as <name>.png into the screenshot folder.
void saveScreenshot(QQuickWindow* window, const QString& name);
