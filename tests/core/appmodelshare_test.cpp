/*
 * Checks which share request the model publishes when an island item, a notification or a direct
 * call asks for one, and what opening an alert does to the sidebar. The fixture builds a live
 * model over silent alert outlets and wires two action structs to it, so tests call island.onShare
 * or notifications.onOpen as the alerts would. Window calls and share signals are appended to one
 * list, which lets a test assert their relative order. Sales are put into the store directly, so
 * no ingest has to run first.
 */
#include "core/appmodel.h"

#include "core/fanout/celebrationpresenter.h"
#include "core/fanout/islanditem.h"
#include "core/fanout/islandpresenter.h"
#include "core/fanout/salenotifier.h"
#include "core/fanout/salesoundplayer.h"
#include "core/ingest/keychainstore.h"
#include "core/widgetfeed/widgetcenter.h"
#include "model/clock.h"
#include "model/fxservice.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/secretmemorybackend.h"
#include "platform/userdefaults.h"
#include "salefixtures.h"
#include "support/manualscheduler.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

namespace {

// Every live alert at once, showing nothing.
struct Quiet : IslandPresenter, CelebrationPresenter, SaleNotifier, SaleSoundPlayer, WidgetCenter {
    void enqueue(const IslandItem&) override {}
    void show(const Celebration&) override {}
    void post(const IslandItem&) override {}
    void play(SaleSound, bool) override {}
    void reloadAllTimelines() override {}
};

// The live model without a window or a connection: construction connects nothing, so no relay is needed.
// The window system records what was asked of it, in order with every share request.
class AppModelShareTest : public testing::Test {
protected:
    // The base currency is set before the model is built, and the app is stored last. Its icon is
    // set before the insert because the tests expect shares of its sales to carry that icon.
    AppModelShareTest() {
        defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
        model = std::make_unique<AppModel>(
            defaults,
            AppModel::LiveServices{keychain, rates, network, scheduler, Clock::system(),
                                   SaleFanOut::Outlets{std::make_unique<Quiet>(), std::make_unique<Quiet>(),
                                                       std::make_unique<Quiet>(), std::make_unique<Quiet>(),
                                                       std::make_unique<Quiet>()},
                                   QDBusConnection::sessionBus()});
        model->setWindowSystem({.bringForward =
                                    [this](const QString& prefix) {
                                        calls << "forward " + prefix;
                                        return true;
                                    },
                                .activateApplication = [] {}});
        // Goes into the same list as the window calls; two separate counters could not show which
        // came first.
        QObject::connect(model.get(), &AppModel::shareRequestChanged, [this] { calls << "share"; });
        model->wireFanOut(island, notifications);
        app.iconData = QByteArray("icon");
        context().insert(app);
    }

    StoreContext& context() { return model->store().mainContext(); }

    // A sale of today, stored, as the pipeline would announce it.
    IngestedSale storedSale(const QString& id, qint64 minor, SaleKind kind = SaleKind::purchase) {
        SaleEvent sale = fixtureSale(id, app.id, QDateTime::currentDateTimeUtc(), minor, kind);
        sale.country = "de";
        sale.productName = "Pro Monthly";
        context().insert(sale);
        // Country and product name are set by hand after the conversion, so that the announced
        // sale agrees with the stored one on both.
        IngestedSale result = ingested(sale, &app);
        result.country = sale.country;
        result.productName = sale.productName;
        return result;
    }

    // Fields are built in this order: defaults takes its path from home, and rates takes defaults.
    // The model itself is built in the constructor body, once the other fields exist.
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("defaults.json")};
    KeychainStore keychain{"com.pennyloft.app.secrets", std::make_unique<SecretMemoryBackend>()};
    FXService rates{defaults, Clock::system(), QUrl("http://127.0.0.1:9")};
    QNetworkAccessManager network;
    ManualScheduler scheduler{QDateTime::currentDateTimeUtc()};
    // Held by pointer so that a test can destroy the model while the action structs live on.
    std::unique_ptr<AppModel> model;
    IslandActions island;
    NotificationActions notifications;
    TrackedApp app = fixtureApp("Atlas", 0, QString("USD"));
    QStringList calls;
};

const QString germany = QString::fromUtf8("\U0001F1E9\U0001F1EA");

} // namespace

TEST_F(AppModelShareTest, IslandItemsShareTheirSaleTheirMilestoneOrTheRecap) {
    // What an item holds and what its request should then hold. hasSale is true for the items with
    // exactly one sale, symbol is empty when no milestone is expected, and initial is the template
    // the request should start with.
    struct Case {
        const char* name;
        int sales;
        std::optional<Milestone> milestone;
        bool hasSale;
        std::optional<QString> symbol;
        ShareTemplate initial;
    };
    // The template does not follow from the milestone alone: the first sale of the day has one but
    // still starts on the sale, while a record day and a goal start on the milestone. With two
    // sales the goal carries no single sale.
    const Case cases[] = {
        {"one sale", 1, std::nullopt, true, std::nullopt, ShareTemplate::sale},
        {"three sales", 3, std::nullopt, false, std::nullopt, ShareTemplate::recap},
        {"record day", 1, Milestone{Milestone::RecordDay{Money{4200, "USD"}}}, true, QString("trophy.fill"),
         ShareTemplate::milestone},
        {"first sale of the day", 1, Milestone{Milestone::FirstSaleOfDay{}}, true, QString("sunrise.fill"),
         ShareTemplate::sale},
        {"goal over several sales", 2, Milestone{Milestone::Goal{"Rent"}}, false,
         QString("flag.pattern.checkered.2.crossed"), ShareTemplate::milestone},
    };
    // Counts sales over the whole loop, since the store keeps those of earlier cases. It also
    // numbers the ids, so none repeats.
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IslandItem item{QUuid::createUuid(), {}, c.milestone};
        for (int i = 0; i < c.sales; ++i)
            item.sales << storedSale(QStringLiteral("sale-%1").arg(++stored), 1'500);
        // Brings the snapshot up to date with the sales just stored; the recap checked below has
        // to include them.
        model->refreshWidgetSnapshot();
        calls.clear();

        island.onShare(item);

        // The window comes forward before the studio is asked for.
        EXPECT_EQ(calls, QStringList({"forward main", "share"}));
        const std::optional<ShareRequest>& request = model->shareRequest();
        ASSERT_TRUE(request);
        EXPECT_EQ(request->initial, c.initial);
        EXPECT_EQ(request->sale.has_value(), c.hasSale);
        if (request->sale) {
            EXPECT_EQ(request->sale->appName, "Atlas");
            EXPECT_EQ(request->sale->iconData, QByteArray("icon"));
            EXPECT_EQ(request->sale->amount, (Money{1'500, "USD"}));
            EXPECT_EQ(request->sale->phrase, "Purchase · Pro Monthly");
            EXPECT_EQ(request->sale->flag, germany);
            EXPECT_FALSE(request->sale->isNegative);
        }
        EXPECT_EQ(request->milestone.has_value(), c.symbol.has_value());
        if (request->milestone) {
            EXPECT_EQ(request->milestone->symbol, *c.symbol);
            EXPECT_EQ(request->milestone->title, milestoneTitle(*c.milestone));
            EXPECT_EQ(request->milestone->appName, QString("Atlas"));
        }
        // The recap is the fan-out's snapshot of today.
        EXPECT_EQ(request->recap.salesCount, stored);
        // The cases add 1, 3, 1, 1 and 2 sales, so stored reads 1, 4, 5, 6 and 8, and the last
        // recap totals 8 times 1,500, which is 12,000 minor units.
        EXPECT_EQ(request->recap.total, (Money{1'500 * stored, "USD"}));
        EXPECT_EQ(request->recap.topAppName, QString("Atlas"));
    }
}

TEST_F(AppModelShareTest, EveryShareIsANewRequest) {
    model->shareRecap();
    // Copied out before the second share replaces the request. Both recaps show the same day, so
    // the id is what tells them apart.
    const QUuid first = model->shareRequest()->id;
    model->shareRecap();
    EXPECT_NE(model->shareRequest()->id, first);
}

TEST_F(AppModelShareTest, ADayWithoutSalesSharesAnEmptyRecap) {
    model->refreshWidgetSnapshot();
    model->shareRecap();
    const ShareRequest& request = *model->shareRequest();
    EXPECT_EQ(request.initial, ShareTemplate::recap);
    EXPECT_FALSE(request.sale);
    EXPECT_FALSE(request.milestone);
    EXPECT_EQ(request.recap.total, (Money{0, "USD"}));
    EXPECT_EQ(request.recap.salesCount, 0);
    EXPECT_FALSE(request.recap.topAppName);
}

TEST_F(AppModelShareTest, AStoredSaleIsSharedWithItsAppOrTheDefaults) {
    SaleEvent refund = fixtureSale("refund", app.id, QDateTime::currentDateTimeUtc(), -499, SaleKind::refund);
    refund.country = "us";
    context().insert(refund);
    model->shareSale(refund);
    SaleShare share = *model->shareRequest()->sale;
    EXPECT_EQ(model->shareRequest()->initial, ShareTemplate::sale);
    EXPECT_EQ(share.appName, "Atlas");
    EXPECT_EQ(share.colorHex, app.colorHex);
    EXPECT_EQ(share.iconData, QByteArray("icon"));
    EXPECT_EQ(share.amount, (Money{-499, "USD"}));
    EXPECT_EQ(share.phrase, "Refund");
    EXPECT_EQ(share.flag, QString::fromUtf8("\U0001F1FA\U0001F1F8"));
    EXPECT_TRUE(share.isNegative);
    EXPECT_EQ(share.date, refund.occurredAt);

    // The app was deleted meanwhile.
    SaleEvent orphan =
        fixtureSale("orphan", QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 700, SaleKind::renewal);
    orphan.productName = "Pro Annual";
    orphan.baseCurrency = "EUR";
    model->shareSale(orphan);
    share = *model->shareRequest()->sale;
    // The random app id matches no stored app, so the share falls back to a generic name and
    // colour and has no icon.
    EXPECT_EQ(share.appName, "App");
    EXPECT_EQ(share.colorHex, "#30D158");
    EXPECT_FALSE(share.iconData);
    // The null app makes the expected amount come from the sale, the rates and the defaults alone,
    // as there is no app left to ask.
    EXPECT_EQ(share.amount, orphan.appAmount(model->fxRates(), nullptr, defaults));
    EXPECT_EQ(share.phrase, "Yearly renewal");
    EXPECT_FALSE(share.flag);
}

TEST_F(AppModelShareTest, ANotifiedSaleIsSharedWhileItExistsElseTheRecap) {
    // Unlike an island item, a notification passes only an id, so the sale has to be found again
    // when the user shares it.
    const IngestedSale sale = storedSale("notified", 900);
    notifications.onShare(sale.id);
    ASSERT_TRUE(model->shareRequest()->sale);
    EXPECT_EQ(model->shareRequest()->sale->amount, (Money{900, "USD"}));

    for (const QString& id : {QString("deleted meanwhile"), QString()}) {
        SCOPED_TRACE(id.toStdString());
        calls.clear();
        notifications.onShare(id);
        EXPECT_EQ(calls, QStringList({"forward main", "share"}));
        EXPECT_EQ(model->shareRequest()->initial, ShareTemplate::recap);
        EXPECT_FALSE(model->shareRequest()->sale);
    }
}

TEST_F(AppModelShareTest, OpeningAnAlertShowsItsSaleInTheLiveFeed) {
    // Two sales, so that the cases can tell which one is picked: the island item holds both and
    // highlights the first, while the notification names the second.
    const IngestedSale first = storedSale("first", 900);
    const IngestedSale second = storedSale("second", 500);
    struct Case {
        const char* name;
        std::function<void()> open;
        QString highlighted;
    };
    const Case cases[] = {
        {"island",
         [&] {
             island.onOpen(IslandItem{QUuid::createUuid(), {first, second}, std::nullopt});
         },
         first.id},
        {"notification", [&] { notifications.onOpen(second.id); }, second.id},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from another page with an app id set, so the test fails if opening an alert
        // leaves either in place.
        model->selectSidebarItem(SidebarItem::apps);
        model->setSidebarAppID(app.id);
        calls.clear();
        c.open();
        EXPECT_EQ(model->sidebarSelection(), SidebarItem::liveFeed);
        EXPECT_FALSE(model->sidebarAppID());
        EXPECT_EQ(model->highlightedEventID(), c.highlighted);
        EXPECT_EQ(calls, QStringList({"forward main"}));
    }
}

TEST_F(AppModelShareTest, ActionsOutlivingTheModelDoNothing) {
    // Built while the model lives, since storing the sale needs its context.
    const IslandItem item{QUuid::createUuid(), {storedSale("late", 900)}, std::nullopt};
    // The action structs still exist after this; calling them must neither reach the destroyed
    // model nor record a window call or a share.
    model.reset();
    island.onOpen(item);
    island.onShare(item);
    notifications.onOpen(item.sales.first().id);
    notifications.onShare(item.sales.first().id);
    EXPECT_TRUE(calls.isEmpty());
}
