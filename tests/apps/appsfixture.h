#pragma once

#include "core/appmodel.h"
#include "model/saleevent.h"
#include "model/source.h"
#include "model/trackedapp.h"
#include "platform/userdefaults.h"

#include <QDateTime>

#include <memory>

// An application model on a real store file in US dollars, on the process's standard defaults (which the
// design singletons read) and the current temporary home.
class AppsFixture {
public:
    AppsFixture();
    ~AppsFixture();

    StoreContext& context();
    // Apps are created a minute apart in the order they are added, so ties in sortIndex keep that order.
    TrackedApp addApp(const QString& name, qint64 sortIndex,
                      const QString& colorHex = QStringLiteral("#5E5CE6"),
                      std::optional<QString> currency = QStringLiteral("USD"));
    Source addSource(const TrackedApp& app, const QString& providerRaw,
                     const QString& statusRaw = "connected", bool primary = false);
    SaleEvent addSale(const TrackedApp& app, qint64 minor, const QString& currency = QStringLiteral("USD"),
                      const QDateTime& occurredAt = QDateTime::currentDateTimeUtc().addDays(-1),
                      const QString& environmentRaw = QStringLiteral("production"));
    // Removes every app and sale, so that a store shared by several tests starts empty.
    void clearStore();
    // Runs the event loop until the models' rebuilds after the store's announcements have run and their
    // summaries arrived.
    static void settle();
    // Bumps the sales revision and waits for it.
    void bumpSalesRevision();

    UserDefaults& defaults;
    std::unique_ptr<AppModel> model;

private:
    int m_added = 0;
};
