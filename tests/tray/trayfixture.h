#pragma once

#include "core/appmodel.h"
#include "core/ingest/keychainstore.h"
#include "model/fxservice.h"
#include "model/ingestedsale.h"
#include "model/trackedapp.h"
#include "support/fakerateserver.h"
#include "support/manualscheduler.h"
#include "support/temporaryhome.h"

#include <QNetworkAccessManager>

#include <memory>

class UserDefaults;

// The live core as the tray sees it: a real store file in a home of its own, the process's standard
// defaults (which the design singletons read too), quiet alerts and the fan-out's timers on virtual time.
class TrayFixture {
public:
    TrayFixture();
    ~TrayFixture();

    TrackedApp addApp(const QString& name, const QString& colorHex);
    // Stores the sale, hands it to the fan-out as the pipeline does and rebuilds the snapshot.
    IngestedSale sell(const TrackedApp& app, const QString& id, qint64 minor,
                      SaleKind kind = SaleKind::purchase,
                      const QDateTime& at = QDateTime::currentDateTimeUtc());

    // Resolved before the home, so that the process's defaults stay where the suite first put them.
    UserDefaults& defaults;
    TemporaryHome home;
    QNetworkAccessManager network;
    KeychainStore keychain;
    FakeRateServer rateServer;
    FXService rates;
    ManualScheduler scheduler;
    std::unique_ptr<AppModel> model;
};
