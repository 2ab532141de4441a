#pragma once

#include "core/appmodel.h"
#include "core/ingest/keychainstore.h"
#include "core/ingest/pollingservice.h"
#include "model/fxservice.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/secretmemorybackend.h"
#include "platform/userdefaults.h"
#include "support/fakestripeapi.h"
#include "support/manualclock.h"
#include "support/manualscheduler.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

// How often each live reaction was asked for.
struct SaleReactions {
    int island = 0;
    int notifications = 0;
    int celebrations = 0;
    int sounds = 0;

    int total() const { return island + notifications + celebrations + sounds; }
};

SaleFanOut::Outlets recordingOutlets(SaleReactions& reactions);

// An in-memory keyring that can refuse to delete chosen items, as a locked or failing keyring does.
class TestKeyring : public SecretMemoryBackend {
public:
    void clear(const QString& service, const QString& account) override;

    QSet<QString> undeletable;
};

// The application core without a window, on a real store file, against the test relay and Stripe's API on
// 127.0.0.1; time stands still on a manual clock and scheduler until a test moves it. Nothing is started.
class LiveModelFixture : public testing::Test {
public:
    static inline const QDateTime noon = QDateTime(QDate(2026, 3, 11), QTime(12, 0), QTimeZone::utc());
    static inline const QString apiKey = QStringLiteral("rk_test_poll");

protected:
    LiveModelFixture();

    StoreContext& records() { return model->store().mainContext(); }
    PollingService& poller() { return model->poller(); }
    // One polling pass, as the loop that start() begins would run it.
    void pollOnce();

    // A Stripe source of the app in `mode`, with `apiKey` stored when given; sources are created a minute
    // apart so that the store lists them in the order they were added.
    Source addSource(const TrackedApp& app, SourceMode mode, std::optional<QString> apiKey,
                     std::optional<QString> endpointID = std::nullopt,
                     ProviderKind provider = ProviderKind::stripe);
    std::optional<QString> storedCursor(const Source& source) {
        return records().source(source.id)->pollCursor;
    }
    QStringList keychainAccounts();

    bool waitForState(RelayConnectionState::Case wanted);
    // Moves a table of the store away (and back), so that writes to it fail as a broken database's would.
    void renameTable(const char* from, const char* to);
    // How many lines logged since the fixture was made begin with the text.
    int logLines(const QString& beginning) const;

    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath(QStringLiteral("pennyloft/defaults.json"))};
    TestKeyring* keyring = new TestKeyring;
    KeychainStore keychain{QStringLiteral("com.pennyloft.app.secrets"),
                           std::unique_ptr<TestKeyring>(keyring)};
    ManualClock clock{noon};
    std::unique_ptr<FXService> fx;
    QNetworkAccessManager network;
    TestRelay relay;
    FakeStripeAPI stripe;
    ManualScheduler scheduler{noon};
    SaleReactions reactions;
    std::unique_ptr<AppModel> model;
    TrackedApp app;

private:
    int m_sourcesAdded = 0;
    // Logged first, so that the lines of this test can be told from the ones before.
    QString m_logMarker;
};
