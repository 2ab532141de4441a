#pragma once

#include "core/appmodel.h"
#include "model/saleevent.h"
#include "model/source.h"
#include "model/trackedapp.h"
#include "platform/userdefaults.h"
#include "support/temporaryhome.h"

#include <QDateTime>

#include <memory>

class StoreContext;

// An application model on a real store file in a temporary home, base currency US dollars.
class AppDetailFixture {
public:
    AppDetailFixture();
    ~AppDetailFixture();

    StoreContext& context();
    TrackedApp addApp(const QString& name, std::optional<QString> currency = QStringLiteral("USD"));
    Source addSource(const TrackedApp& app, ProviderKind provider, const QDateTime& createdAt = {});
    SaleEvent addSale(const TrackedApp& app, qint64 minor, const QString& currency = QStringLiteral("USD"),
                      const QDateTime& occurredAt = QDateTime::currentDateTimeUtc().addSecs(-60),
                      SaleKind kind = SaleKind::purchase, ProviderKind provider = ProviderKind::stripe,
                      SaleEnvironment environment = SaleEnvironment::production);
    // Raises the sales revision as the ingest does, and waits for it.
    void bumpRevision();
    // Runs the event loop until the rebuilds after the store's announcements have run.
    static void settle();

    TemporaryHome home;
    UserDefaults defaults;
    std::unique_ptr<AppModel> model;
};
