#include "design/motion.h"
#include "design/qstringprinter.h"
#include "design/theme.h"
#include "design/typography.h"
#include "qmlwarnings.h"
#include "support/screenshotdir.h"
#include "support/tabulardigits.h"
#include "widgets/revenueprovider.h"
#include "widgets/widgetentry.h"
#include "widgets/widgetsnapshotsample.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

Q_IMPORT_QML_PLUGIN(Pennyloft_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

namespace {

const QDateTime now(QDate(2026, 12, 18), QTime(15, 20), Qt::UTC);

WidgetSnapshot sample() {
    return WidgetSnapshotSample::sample(now, "USD", QTimeZone::utc());
}

WidgetSnapshot zeros() {
    WidgetSnapshot s = sample();
    s.todayTotalMinor = 0;
    s.yesterdaySameTimeMinor = 0;
    s.todaySalesCount = 0;
    s.recentSales.clear();
    for (WidgetSnapshot::AppEntry& app : s.apps)
        app.todayMinor = app.todayAppMinor = app.yesterdaySameTimeMinor = app.yesterdaySameTimeAppMinor = 0;
    for (QList<WidgetSnapshot::Bucket>* buckets : {&s.hourly, &s.daily}) {
        for (WidgetSnapshot::Bucket& bucket : *buckets) {
            for (auto& [app, amount] : bucket.perApp)
                amount = 0;
        }
    }
    return s;
}

// Names that must neither be cut into the figures nor be read as markup, and a fall against yesterday.
WidgetSnapshot hostileNames() {
    WidgetSnapshot s = sample();
    s.apps[0].name = "<b>x</b> Quill Timer with an exceedingly long name that cannot fit";
    s.apps[1].name = "Harbor Kit Professional Edition for Teams";
    for (WidgetSnapshot::Sale& sale : s.recentSales) {
        if (sale.appID == s.apps[0].id)
            sale.appName = s.apps[0].name;
        if (sale.appID == s.apps[1].id)
            sale.appName = s.apps[1].name;
    }
    s.recentSales[1].kind = "refund";
    s.recentSales[1].amountAppMinor = -14900;
    s.yesterdaySameTimeMinor = 172930; // −3.2 %
    return s;
}

struct Fixture {
    const char* name;
    WidgetSnapshot snapshot;
    std::optional<QString> app;
    bool dark = false;
};

class WidgetViews : public testing::Test {
protected:
    static void SetUpTestSuite() {
        qputenv("QT_QUICK_BACKEND", "software");
        Typography::loadBundledFonts();
    }

    void SetUp() override {
        Motion::setReduced(false);
        Theme::instance()->setDark(false);
    }

    // The widget as its window shows it, on a desktop-coloured ground so that the translucent surface shows.
    std::unique_ptr<QQuickView> show(const WidgetSnapshot& snapshot, const std::optional<QString>& app,
                                     WidgetFamily family) {
        auto view = std::make_unique<QQuickView>(&engine, nullptr);
        view->setColor(Theme::instance()->dark() ? QColor("#1E2A38") : QColor("#7FA7C9"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        entries.push_back(std::make_unique<WidgetEntry>(
            RevenueEntry{.date = now, .model = WidgetDisplayModel(snapshot, app), .family = family}));
        view->setInitialProperties(
            {{"entry", QVariant::fromValue(entries.back().get())}, {"composited", true}});
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Widgets/DesktopWidget.qml")));
        view->resize(familySize(family));
        view->show();
        QSignalSpy swapped(view.get(), &QQuickWindow::frameSwapped);
        swapped.wait(5000);
        return view;
    }

    static QStringList texts(QQuickItem* item) {
        QStringList found;
        if (item->isVisible()) {
            if (const QVariant text = item->property("text"); text.isValid() && item->inherits("QQuickText"))
                found.append(text.toString());
            for (QQuickItem* child : item->childItems())
                found += texts(child);
        }
        return found;
    }

    // The shown items of that name, wherever they stand in the visual tree.
    static QList<QQuickItem*> named(QQuickItem* item, const QString& name) {
        QList<QQuickItem*> found;
        if (!item->isVisible())
            return found;
        if (item->objectName() == name)
            found.append(item);
        for (QQuickItem* child : item->childItems())
            found += named(child, name);
        return found;
    }

    static QString screenshotPath(const QString& name) {
        const QString dir = screenshotDir();
        return QDir(dir).filePath(name + QStringLiteral(".png"));
    }

    QQmlEngine engine;
    std::vector<std::unique_ptr<WidgetEntry>> entries; // outlive the views that show them

public:
    WidgetViews() { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

} // namespace

TEST_F(WidgetViews, EveryFamilyAndFixtureLoadsWithoutWarningsAndIsPhotographed) {
    const Fixture fixtures[] = {
        {"sample", sample(), std::nullopt},
        {"one-app", sample(), QStringLiteral("sample-2")},
        {"empty", WidgetSnapshot::empty(), std::nullopt},
        {"privacy",
         [] {
             WidgetSnapshot s = sample();
             s.privacyMode = true;
             return s;
         }(),
         std::nullopt},
        {"zeros", zeros(), std::nullopt},
        {"long-names", hostileNames(), std::nullopt},
        {"large-total",
         [] {
             WidgetSnapshot s = sample();
             s.todayTotalMinor = 987'654'321'098;
             return s;
         }(),
         std::nullopt},
        {"dark", sample(), std::nullopt, true},
        {"dark-one-app", sample(), QStringLiteral("sample-3"), true},
    };
    for (const Fixture& fixture : fixtures) {
        for (WidgetFamily family : {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large}) {
            const QString name =
                QStringLiteral("widget-%1-%2").arg(familyName(family), QString::fromLatin1(fixture.name));
            SCOPED_TRACE(name.toStdString());
            QmlWarnings warnings;
            Theme::instance()->setDark(fixture.dark);
            auto view = show(fixture.snapshot, fixture.app, family);
            ASSERT_NE(view->rootObject(), nullptr);
            EXPECT_TRUE(warnings.all().isEmpty()) << warnings.text();
            EXPECT_TRUE(view->grabWindow().save(screenshotPath(name)));
        }
    }
}

TEST_F(WidgetViews, WhatEachFamilyReads) {
    struct Case {
        WidgetFamily family;
        std::optional<QString> app;
        QStringList shown;
        QStringList notShown;
    };
    const Case cases[] = {
        {WidgetFamily::small,
         std::nullopt,
         {"14", "TODAY", "$1,674", "+25%", "vs yesterday"},
         {"Last 24 hours"}},
        {WidgetFamily::small, QStringLiteral("sample-2"), {"3", "HARBOR KIT", "$1,044"}, {"TODAY"}},
        {WidgetFamily::medium,
         std::nullopt,
         {"TODAY", "LAST 24 HOURS", "Harbor Kit", "Subtitlery", "Quill Timer", "$1,044"},
         {"Lumen Pad"}},
        {WidgetFamily::medium,
         QStringLiteral("sample-1"),
         {"QUILL TIMER · TODAY", "Purchase", "+$4.99"},
         {"Subtitlery"}},
        {WidgetFamily::large,
         std::nullopt,
         {"TODAY · ALL APPS", "LAST 7 DAYS", "Renewal", "Lumen Pad", "+$149.00"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(familyName(c.family).toStdString() + " " + c.app.value_or("all").toStdString());
        auto view = show(sample(), c.app, c.family);
        ASSERT_NE(view->rootObject(), nullptr);
        const QStringList shown = texts(view->rootObject());
        for (const QString& text : c.shown)
            EXPECT_TRUE(shown.contains(text))
                << text.toStdString() << " in " << shown.join(" | ").toStdString();
        for (const QString& text : c.notShown)
            EXPECT_FALSE(shown.contains(text)) << text.toStdString();
    }
}

TEST_F(WidgetViews, LargeListsAtMostFiveSalesAndMediumAtMostThreeRows) {
    auto large = show(sample(), std::nullopt, WidgetFamily::large);
    const QStringList largeTexts = texts(large->rootObject());
    EXPECT_EQ(largeTexts.filter(QRegularExpression("^\\+\\$")).size(), 5);
    auto medium = show(sample(), QStringLiteral("sample-4"), WidgetFamily::medium);
    EXPECT_EQ(texts(medium->rootObject()).filter(QRegularExpression("^\\+\\$")).size(), 2); // the app has two
    auto none = show(zeros(), std::nullopt, WidgetFamily::large);
    const QStringList noneTexts = texts(none->rootObject());
    EXPECT_TRUE(noneTexts.filter(QRegularExpression("^\\+\\$")).isEmpty());
    EXPECT_TRUE(noneTexts.contains("No sales yesterday by now"));
    EXPECT_TRUE(noneTexts.contains("$0.00"));
}

TEST_F(WidgetViews, NamesAreShownAsTheyAreNeverAsMarkup) {
    auto view = show(hostileNames(), std::nullopt, WidgetFamily::medium);
    const QStringList shown = texts(view->rootObject());
    EXPECT_TRUE(shown.contains(hostileNames().apps[0].name)) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains("-3.2%"));
}

TEST_F(WidgetViews, EmptySnapshotShowsOnlyTheEmptyState) {
    for (WidgetFamily family : {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large}) {
        auto view = show(WidgetSnapshot::empty(), std::nullopt, family);
        EXPECT_EQ(texts(view->rootObject()), QStringList{"Open Pennyloft to see today's sales"});
    }
}

TEST_F(WidgetViews, ANewEntryReplacesTheShownOneWhateverItHolds) {
    QmlWarnings warnings;
    auto view = show(sample(), std::nullopt, WidgetFamily::medium);
    const std::pair<WidgetSnapshot, std::optional<QString>> answers[] = {
        {sample(), QStringLiteral("sample-1")},
        {WidgetSnapshot::empty(), std::nullopt},
        {zeros(), std::nullopt},
        {sample(), std::nullopt},
        {WidgetSnapshot::empty(), QStringLiteral("sample-1")}};
    for (const auto& [snapshot, app] : answers) {
        entries.push_back(std::make_unique<WidgetEntry>(RevenueEntry{
            .date = now, .model = WidgetDisplayModel(snapshot, app), .family = WidgetFamily::medium}));
        view->rootObject()->setProperty("entry", QVariant::fromValue(entries.back().get()));
        QSignalSpy swapped(view.get(), &QQuickWindow::frameSwapped);
        swapped.wait(2000);
    }
    EXPECT_EQ(texts(view->rootObject()), QStringList{"Open Pennyloft to see today's sales"});
    EXPECT_TRUE(warnings.all().isEmpty()) << warnings.text();
}

// The figures stand in tabular digits, in the fonts the widgets draw them with.
TEST_F(WidgetViews, FiguresStandInTabularDigits) {
    struct Case {
        WidgetFamily family;
        std::optional<QString> app;
        QStringList figures;
    };
    const Case cases[] = {{WidgetFamily::small, std::nullopt, {"salesCount", "totalText"}},
                          {WidgetFamily::medium, std::nullopt, {"totalText", "appAmount"}},
                          {WidgetFamily::medium, QStringLiteral("sample-1"), {"totalText", "saleAmount"}},
                          {WidgetFamily::large, std::nullopt, {"totalText", "saleAmount"}}};
    for (const Case& c : cases) {
        auto view = show(sample(), c.app, c.family);
        ASSERT_NE(view->rootObject(), nullptr);
        for (const QString& name : c.figures) {
            SCOPED_TRACE(familyName(c.family).toStdString() + " " + name.toStdString());
            const QList<QQuickItem*> figures = named(view->rootObject(), name);
            ASSERT_FALSE(figures.isEmpty());
            for (QQuickItem* figure : figures) {
                QFont font = figure->property("font").value<QFont>();
                expectTabularDigits(font);
                // The total shrinks to half its size rather than being cut.
                if (name == "totalText") {
                    font.setPixelSize(font.pixelSize() / 2);
                    expectTabularDigits(font);
                }
            }
        }
    }
}
