#pragma once

#include "core/appmodel.h"
#include "core/ingest/keychainstore.h"
#include "core/systemscheduler.h"
#include "model/fxservice.h"
#include "platform/userdefaults.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"

#include <QNetworkAccessManager>

#include <functional>

#include <memory>

// The application core on a store file in a temporary home, against the test relay on 127.0.0.1, with
// secrets in memory: what the wizard's sheet and its first-event row run on.
struct WizardCore {
    TemporaryHome home;
    UserDefaults defaults;
    KeychainStore keychain;
    std::unique_ptr<FXService> rates;
    QNetworkAccessManager network;
    SystemScheduler scheduler;
    TestRelay relay;
    std::unique_ptr<AppModel> model;

    WizardCore();
    ~WizardCore();

    // Runs the event loop for this long.
    static void spin(int milliseconds);
    // Runs the event loop until the condition holds; false when it does not within the time.
    static bool waitUntil(const std::function<bool()>& condition, int milliseconds = 10000);
};
