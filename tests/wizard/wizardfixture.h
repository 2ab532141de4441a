#pragma once

#include "core/appmodel.h"
#include "core/ingest/keychainstore.h"
#include "core/systemscheduler.h"
#include "model/fxservice.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/secretbackend.h"
#include "platform/userdefaults.h"
#include "support/fakestripeapi.h"
#include "support/manualclock.h"
#include "support/quietalertoutlets.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"
#include "wizard/addappflowmodel.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The application core without a window on a real store file in a temporary home, against the test relay
// and Stripe's API on 127.0.0.1, with secrets in memory unless a test brings its own keyring. Nothing is
// started.
class WizardFixture : public testing::Test {
protected:
    static inline const QDateTime noon = QDateTime(QDate(2026, 3, 11), QTime(12, 0), QTimeZone::utc());

    explicit WizardFixture(std::unique_ptr<SecretBackend> keyring = {},
                           QString service = QStringLiteral("com.pennyloft.app.secrets"));
    ~WizardFixture() override;

    StoreContext& records() { return model->store().mainContext(); }
    std::unique_ptr<AddAppFlowModel> newWizard(std::optional<TrackedApp> app = std::nullopt);
    // A stored app with the colour and, for each provider given, a source.
    TrackedApp storedApp(const QString& name, const QString& colorHex, QList<QString> providerRaws = {});
    // Runs a step to its end.
    void run(QCoro::Task<> step);
    // Until the wizard has reached its connect step for this round's provider.
    void startRounds(AddAppFlowModel& wizard, QList<ProviderKind> providers, const QString& name = "Tally");
    QStringList keychainAccounts();
    std::optional<QString> keychainText(const QString& account);
    // Spins the event loop until the condition holds; false when it does not within the time.
    static bool eventually(const std::function<bool()>& condition, int timeoutMilliseconds = 5000);
    // Gives the event loop time to deliver what is already on its way.
    static void settle() {
        eventually([] { return false; }, 150);
    }
    // Waits for the relay to have handled the route this many times in all.
    bool waitForRelay(const QString& route, int count);
    // Moves a table of the store away, so that writes to it fail as a broken database's would.
    void breakTable(const char* table);

    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath(QStringLiteral("pennyloft/defaults.json"))};
    KeychainStore keychain;
    ManualClock clock{noon};
    std::unique_ptr<FXService> fx;
    QNetworkAccessManager network;
    TestRelay relay;
    FakeStripeAPI stripe;
    SystemScheduler scheduler;
    std::unique_ptr<AppModel> model;
};
