#pragma once

#include "core/appmodel.h"
#include "core/ingest/keychainstore.h"
#include "model/fxservice.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "support/manualclock.h"
#include "support/manualscheduler.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <QSemaphore>

#include <functional>
#include <memory>

// Keeps every thread of Qt's shared pool busy for as long as it lives, so that work handed to the pool
// (the report's log read) waits until it goes.
class HeldThreadPool {
public:
    HeldThreadPool();
    ~HeldThreadPool();

private:
    QSemaphore m_release;
    int m_threads = 0;
};

// The live application core on a real store file in a temporary home, against the test relay on
// 127.0.0.1, with secrets in memory, on a clock and timers the test moves. Nothing is started.
class SettingsFixture : public testing::Test {
protected:
    static inline const QDateTime noon = QDateTime(QDate(2026, 3, 11), QTime(12, 0), QTimeZone::utc());

    SettingsFixture();
    ~SettingsFixture() override;

    StoreContext& records() { return model->store().mainContext(); }
    TrackedApp storedApp(const QString& name, int sortIndex);
    Source storedSource(const TrackedApp& app, const QString& providerRaw, const SourceStatus& status,
                        std::optional<QDateTime> lastEventAt = std::nullopt);
    SaleEvent storedSale(const TrackedApp& app, const QString& id, const QDateTime& occurredAt,
                         qint64 amountMinor = 499,
                         const QString& environmentRaw = QStringLiteral("production"));
    // Three apps; sources connected, waiting and in error; sales of production and sandbox.
    void storeFixture();

    // Spins the event loop until the condition holds; false when it does not within the time.
    static bool eventually(const std::function<bool()>& condition, int timeoutMilliseconds = 5000);

    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath(QStringLiteral("pennyloft/defaults.json"))};
    KeychainStore keychain;
    ManualClock clock{noon};
    ManualScheduler scheduler{noon};
    std::unique_ptr<FXService> fx;
    QNetworkAccessManager network;
    TestRelay relay;
    std::unique_ptr<AppModel> model;
};
