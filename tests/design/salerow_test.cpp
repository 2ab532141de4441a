/*
 * Checks what a row in the list of sales says and how the list changes. saleRow joins a stored
 * sale with its app, the exchange rates and the base currency into ready texts, colours and an
 * amount; a table covers the variations, and a second pass shows that sharing a SaleSummaries
 * between rows changes no text. Relative times are checked against a fixed moment. SaleRowsModel
 * then takes successive lists of rows and must report the differences as inserts, moves, removes
 * and data changes, because a reset would make a view lose its rows.
 */
#include "design/datetexts.h"
#include "design/salerow.h"
#include "design/salerowsmodel.h"
#include "model/preferredbasecurrency.h"
#include "model/saleevent.h"
#include "model/trackedapp.h"
#include "platform/userdefaults.h"
#include "support/temporaryhome.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QDateTime now(QDate(2026, 4, 14), QTime(12, 0), QTimeZone("Europe/Berlin"));

TrackedApp usdApp() {
    TrackedApp app;
    app.id = QUuid::fromString(u"{6f1c0d1e-0000-4000-8000-00000000000a}");
    app.name = QStringLiteral("Kite");
    app.colorHex = QStringLiteral("#5E5CE6");
    app.platformRaw = QStringLiteral("iOS");
    app.currencyCode = QStringLiteral("USD");
    return app;
}

// Takes the amount as paid and the amount stored in the base currency separately, so a case can
// make them disagree with the app's currency. The sale counts as production unless the caller
// changes it.
SaleEvent sale(const QString& kind, qint64 minor, const QString& currency, qint64 baseMinor,
               const QString& baseCurrency) {
    SaleEvent event;
    event.id = QStringLiteral("sale-") + kind;
    event.appID = usdApp().id;
    event.providerRaw = QStringLiteral("stripe");
    event.kindRaw = kind;
    event.amountMinor = minor;
    event.currency = currency;
    event.amountBaseMinor = baseMinor;
    event.baseCurrency = baseCurrency;
    event.environmentRaw = QStringLiteral("production");
    event.occurredAt = now.addSecs(-300);
    return event;
}

class SaleRowTest : public testing::Test {
protected:
    // The defaults file lies inside the temporary home, so a test neither reads nor changes the
    // user's own settings.
    SaleRowTest()
        : defaults(QDir(home.configPath()).filePath("pennyloft/defaults.json")) {
        defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
    }

    // A null app stands for one that was deleted. The rates count units per euro, so 900 euro
    // cents become 990 dollar cents.
    SaleRow row(const SaleEvent& event, const TrackedApp* app) {
        // One euro buys 1.10 dollars.
        const FXRates rates{{{QStringLiteral("EUR"), 1.0}, {QStringLiteral("USD"), 1.1}}, std::nullopt};
        return saleRow(event, app, rates, preferredBaseCurrency(defaults));
    }

    // Declared before the defaults because members are built in this order and the defaults take
    // their path from it.
    TemporaryHome home;
    UserDefaults defaults;
};

} // namespace

TEST_F(SaleRowTest, PresentationTable) {
    const TrackedApp app = usdApp();
    // A flag is two regional indicator letters, here U and S, written as code points so that the
    // source stays readable.
    const QString us = QString::fromUtf8("\U0001F1FA\U0001F1F8");
    struct Case {
        const char* name;
        SaleEvent event;
        // False passes no app, and the row then falls back to a grey colour, a stock name and the
        // amount in the sale's own base currency.
        bool withApp;
        QString appName, colorHex, badge, relaxed, compact;
        Money amount;
        SaleRow::AmountStyle style;
        // Empty when the amount shown is the amount paid. Otherwise it names the payment, and on a
        // second line the base amount if that is in yet another currency than the one shown.
        QString help;
    };
    SaleEvent sandbox = sale("purchase", 999, "USD", 999, "USD");
    sandbox.environmentRaw = QStringLiteral("sandbox");
    SaleEvent test = sandbox;
    test.environmentRaw = QStringLiteral("test");
    SaleEvent annual = sale("subscriptionStarted", 4999, "USD", 4999, "USD");
    annual.productName = QStringLiteral("Pro Annual");
    // Lower case on purpose: the flag must appear all the same.
    annual.country = QStringLiteral("us");
    SaleEvent pack = sale("purchase", 299, "USD", 299, "USD");
    pack.productName = QStringLiteral("Icon Pack");
    pack.country = QStringLiteral("DEU");
    // The two euro sales differ in the base currency alone. Both rows show 9.90 dollars, but the
    // first still has a base amount in euros to explain, while the second's base amount is already
    // what the row shows.
    SaleEvent euro = sale("purchase", 900, "EUR", 900, "EUR");
    SaleEvent euroInUSDBase = sale("purchase", 900, "EUR", 990, "USD");
    const Case cases[] = {
        {"deleted app: grey, base amount",
         sale("purchase", 900, "EUR", 830, "GBP"),
         false,
         "Deleted app",
         "#888888",
         "",
         "New purchase",
         "New purchase",
         {830, "GBP"},
         SaleRow::AmountStyle::primary,
         "Paid +€9.00 (converted at today's rate)"},
        {"sandbox badge",
         sandbox,
         true,
         "Kite",
         "#5E5CE6",
         "Sandbox",
         "New purchase",
         "New purchase",
         {999, "USD"},
         SaleRow::AmountStyle::primary,
         ""},
        {"test badge",
         test,
         true,
         "Kite",
         "#5E5CE6",
         "Test",
         "New purchase",
         "New purchase",
         {999, "USD"},
         SaleRow::AmountStyle::primary,
         ""},
        {"refund: negative, no tooltip",
         sale("refund", -999, "USD", -999, "USD"),
         true,
         "Kite",
         "#5E5CE6",
         "",
         "Refund",
         "Refund",
         {-999, "USD"},
         SaleRow::AmountStyle::negative,
         ""},
        {"trial start: secondary",
         sale("trialStarted", 0, "USD", 0, "USD"),
         true,
         "Kite",
         "#5E5CE6",
         "",
         "Trial started",
         "Trial started",
         {0, "USD"},
         SaleRow::AmountStyle::secondary,
         ""},
        {"product after a subscription phrase, only relaxed",
         annual,
         true,
         "Kite",
         "#5E5CE6",
         "",
         "New yearly subscription · Pro Annual · " + us,
         "New yearly subscription · " + us,
         {4999, "USD"},
         SaleRow::AmountStyle::primary,
         ""},
        {"product once; a three-letter country gives no flag",
         pack,
         true,
         "Kite",
         "#5E5CE6",
         "",
         "Purchase · Icon Pack",
         "Purchase · Icon Pack",
         {299, "USD"},
         SaleRow::AmountStyle::primary,
         ""},
        {"paid in euros for a dollar app, euro base",
         euro,
         true,
         "Kite",
         "#5E5CE6",
         "",
         "New purchase",
         "New purchase",
         {990, "USD"},
         SaleRow::AmountStyle::primary,
         "Paid +€9.00 (converted at today's rate)\n+€9.00 in base currency"},
        {"paid in euros, base is the app's currency",
         euroInUSDBase,
         true,
         "Kite",
         "#5E5CE6",
         "",
         "New purchase",
         "New purchase",
         {990, "USD"},
         SaleRow::AmountStyle::primary,
         "Paid +€9.00 (converted at today's rate)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SaleRow result = row(c.event, c.withApp ? &app : nullptr);
        EXPECT_EQ(result.appName, c.appName);
        EXPECT_EQ(result.colorHex, c.colorHex);
        EXPECT_EQ(result.environmentBadge, c.badge);
        EXPECT_EQ(result.relaxedSummary, c.relaxed);
        EXPECT_EQ(result.compactSummary, c.compact);
        EXPECT_EQ(result.amount, c.amount);
        EXPECT_EQ(result.amountStyle, c.style);
        EXPECT_EQ(result.amountHelp, c.help);
    }

    // Phrased through one shared SaleSummaries, twice over, every row reads as it does alone; a product
    // left out is not an empty one.
    SaleEvent emptyProduct = sale("purchase", 299, "USD", 299, "USD");
    // This sale and the next differ in nothing but an empty product against none, so a shared
    // phrase stored without that difference would give one of them the other's text.
    emptyProduct.productName = QString();
    std::vector<SaleEvent> events{emptyProduct, sale("purchase", 299, "USD", 299, "USD")};
    for (const Case& c : cases)
        events.push_back(c.event);
    const FXRates rates{{{QStringLiteral("EUR"), 1.0}, {QStringLiteral("USD"), 1.1}}, std::nullopt};
    // Lives across both passes: the first meets each phrase fresh, the second asks for phrases it
    // has met before.
    SaleSummaries summaries;
    for (int pass = 0; pass < 2; ++pass) {
        for (const SaleEvent& event : events) {
            SCOPED_TRACE(event.kindRaw.toStdString());
            // The row made without shared summaries is the reference, so the check holds whatever
            // the wording is.
            EXPECT_EQ(saleRow(event, &app, rates, QStringLiteral("USD"), &summaries),
                      saleRow(event, &app, rates, QStringLiteral("USD")));
        }
    }
}

TEST(RelativeTime, LargestNonZeroUnitInBothStyles) {
    const QTimeZone berlin("Europe/Berlin");
    struct Case {
        QDateTime moment;
        QString relaxed;
        QString compact;
    };
    // Units are cut off, not rounded: 3 hours 59 minutes are 3 hours, 15 days are 2 weeks and 14
    // months are one year. The relaxed style has words for the nearest steps, such as "yesterday",
    // where the compact one keeps the number.
    const Case cases[] = {
        {now.addSecs(-5 * 60), "5 minutes ago", "5 min. ago"},
        {now.addSecs(-3 * 3600 - 59 * 60), "3 hours ago", "3 hr. ago"},
        {now.addDays(-1).addSecs(-3600), "yesterday", "1 day ago"},
        {now.addDays(-15), "2 weeks ago", "2 wk. ago"},
        {now.addMonths(-14), "last year", "1 yr. ago"},
        {now, "now", "0 sec. ago"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relaxed.toStdString());
        const RelativeTimeFormatter& formatter = RelativeTimeFormatter::shared();
        EXPECT_EQ(formatter.text(c.moment, now, berlin, RelativeTimeFormatter::Style::relaxed), c.relaxed);
        EXPECT_EQ(formatter.text(c.moment, now, berlin, RelativeTimeFormatter::Style::compact), c.compact);
    }
    // The last argument names the fields wanted, not their layout; the order and the comma come
    // from the locale.
    EXPECT_EQ(skeletonDateText(now, berlin, "EEEEMMMMd"), "Tuesday, April 14");
}

namespace {

// Two rows with the same id and different amounts stand for one sale before and after an edit.
SaleRow listed(const QString& id, qint64 minor = 100) {
    SaleRow row;
    row.id = id;
    row.appName = QStringLiteral("Kite");
    row.amount = {minor, QStringLiteral("USD")};
    return row;
}

QStringList ids(const SaleRowsModel& model) {
    QStringList list;
    for (const SaleRow& row : model.rows())
        list << row.id;
    return list;
}

} // namespace

TEST(SaleRowsModel, ChangesRowsByIdWithoutReset) {
    SaleRowsModel model;
    // Watches the model's signals and contents during each change and aborts on a contradiction,
    // such as a row count that does not fit an announced insert.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The spies keep counting through the whole test, and just the one for inserts is cleared
    // between steps, so later counts include earlier steps.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy first(&model, &SaleRowsModel::firstIDChanged);

    model.setRows({listed("c"), listed("b"), listed("a")});
    EXPECT_EQ(inserted.size(), 1); // one run
    EXPECT_EQ(first.size(), 1);

    // A new newest sale is one insert at row 0, and the newest id changes.
    inserted.clear();
    model.setRows({listed("d"), listed("c"), listed("b"), listed("a")});
    ASSERT_EQ(inserted.size(), 1);
    // The signal's arguments are the parent, the first row and the last row; equal numbers mean a
    // single row.
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 0);
    EXPECT_EQ(first.size(), 2);

    // An edit further down is only a data change; the newest id stays.
    inserted.clear();
    model.setRows({listed("d"), listed("c"), listed("b", 250), listed("a")});
    EXPECT_EQ(inserted.size(), 0);
    // Still one in total, so the two earlier updates reported no data change for rows that stayed
    // the same.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 2);
    EXPECT_EQ(first.size(), 2);

    // A sale whose date moved becomes a move; a deleted one a remove.
    model.setRows({listed("a"), listed("d"), listed("b", 250)});
    EXPECT_EQ(ids(model), QStringList({"a", "d", "b"}));
    EXPECT_EQ(removed.size(), 1);
    // At least one, because the same result can be reached by different moves and the test does
    // not fix which.
    EXPECT_GE(moved.size(), 1);
    EXPECT_EQ(model.indexOf("b"), 2);
    EXPECT_EQ(model.indexOf("zz"), -1);

    // Emptying the list must also go through removes, and leaves no newest id.
    model.setRows({});
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.firstID(), QString());
    // Counted since the start, so none of the five updates fell back to a reset.
    EXPECT_EQ(reset.size(), 0);
}
