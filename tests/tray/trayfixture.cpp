/*
 * Builds an AppModel on services a test can steer and feeds it apps and sales the way the tray
 * tests need them. A sale goes through the store, the fan-out and the snapshot in one call, after
 * which the tray's label and panel have something to follow.
 */
#include "trayfixture.h"

#include "design/motion.h"
#include "model/clock.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/secretmemorybackend.h"
#include "platform/userdefaults.h"
#include "salefixtures.h"
#include "support/awayfrommidnight.h"
#include "support/quietalertoutlets.h"

// Members are made in the order the header declares them: rates needs both the defaults and the
// running rate server, so these have to stay declared before it. The scheduler starts from a time
// kept five minutes away from midnight.
TrayFixture::TrayFixture()
    : defaults(UserDefaults::standard())
    , keychain(QStringLiteral("com.pennyloft.app.secrets"), std::make_unique<SecretMemoryBackend>())
    , rates(defaults, Clock::system(), rateServer.baseURL())
    , scheduler(nowAwayFromMidnight(std::chrono::minutes(5))) {
    // Set before the model is made, so that it starts with USD whatever an earlier test left in
    // the shared defaults.
    defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
    // The model works on services held by this fixture. It is the last member declared and so the
    // first destroyed, while they still exist.
    model = std::make_unique<AppModel>(
        defaults, AppModel::LiveServices{.keychain = keychain,
                                         .rates = rates,
                                         .network = network,
                                         .scheduler = scheduler,
                                         .clock = Clock::system(),
                                         .outlets = quietAlertOutlets(),
                                         .sleepBus = QDBusConnection(QStringLiteral("none")),
                                         .reducedMotion = [] { return Motion::reduced(); },
                                         .keyringBus = QDBusConnection(QStringLiteral("none"))});
}

TrayFixture::~TrayFixture() = default;

TrackedApp TrayFixture::addApp(const QString& name, const QString& colorHex) {
    TrackedApp app = fixtureApp(name, 0, QStringLiteral("USD"));
    // A fresh id per call, so that two apps of the same name remain two apps to the sales that
    // refer to them.
    app.id = QUuid::createUuid();
    app.colorHex = colorHex;
    model->store().mainContext().insert(app);
    return app;
}

IngestedSale TrayFixture::sell(const TrackedApp& app, const QString& id, qint64 minor, SaleKind kind,
                               const QDateTime& at) {
    const SaleEvent sale = fixtureSale(id, app.id, at, minor, kind);
    StoreContext& context = model->store().mainContext();
    context.insert(sale);
    IngestedSale announced = ingested(sale, &app);
    model->fanOut().handleSale(announced, context);
    model->refreshWidgetSnapshot();
    return announced;
}
