#pragma once

#include "core/appmodel.h"
#include "model/saleevent.h"
#include "model/trackedapp.h"
#include "platform/userdefaults.h"
#include "support/storebatch.h"
#include "support/temporaryhome.h"

#include <QDateTime>

#include <memory>

// An application model on a real store file in US dollars: in a temporary home of its own, or on the
// process's standard defaults (which the design singletons read) and whatever home is current.
class DashboardFixture {
public:
    DashboardFixture();
    explicit DashboardFixture(UserDefaults& shared);
    ~DashboardFixture();

    StoreContext& context();
    TrackedApp addApp(const QString& name, const QString& colorHex, qint64 sortIndex);
    SaleEvent addSale(const QString& id, const std::optional<QUuid>& appID, const QDateTime& occurredAt,
                      qint64 baseMinor, SaleKind kind = SaleKind::purchase,
                      SaleEnvironment environment = SaleEnvironment::production);
    // Runs the event loop until the models' rebuilds after the store's announcements have run.
    static void settle();

    // Removes every app and sale, so that a store shared by several tests starts empty.
    void clearStore();

    std::unique_ptr<TemporaryHome> home;
    std::unique_ptr<UserDefaults> ownDefaults;
    UserDefaults& defaults;
    std::unique_ptr<AppModel> model;
};
