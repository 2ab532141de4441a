// The add-app sheet with the keyboard alone: every control reached by Tab in reading order, groups walked
// with the arrows, choices made with Space, steps moved with Return.
#include "shellfixture.h"

#include "design/theme.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "support/quickitems.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The visible item of that name anywhere in the window, popups included.
QQuickItem* findItem(QQuickWindow* window, const QString& name) {
    return visibleNamed(window->contentItem(), name).value(0);
}

QString focusName(QQuickWindow* window) {
    QQuickItem* focused = window->activeFocusItem();
    return focused ? focused->objectName() : QString();
}

class AddAppByKeyboard : public testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs the private session bus of scripts/test";
        window = f.openMainWindow();
        ASSERT_TRUE(window);
    }
    void TearDown() override {
        if (window) {
            f.keychain.deleteAll({}).waitForFinished();
            EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
        }
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window, key, modifiers);
    }
    void type(const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
    }
    // Tab, and the names of the controls the focus visits on the way, until it reaches `name`.
    QStringList tabTo(const QString& name, int limit = 30) {
        QStringList visited;
        while (focusName(window) != name && visited.size() < limit) {
            press(Qt::Key_Tab);
            visited << focusName(window);
        }
        return visited;
    }
    // The step's transition has ended.
    void settle() { QTest::qWait(600); }
    // The focused control shows the ring, drawn around it.
    bool ringAround(const QString& name) {
        QQuickItem* ring = findItem(window, "keyboardFocusRing");
        return ring && ring->parentItem() && ring->parentItem()->objectName() == name;
    }

    ShellFixture f{{.keyringBus = QDBusConnection::sessionBus(),
                    .keyringService = "com.pennyloft.app.secrets.keys-" +
                                      QUuid::createUuid().toString(QUuid::WithoutBraces)}};
    QQuickWindow* window = nullptr;
};

TEST_F(AddAppByKeyboard, AnAppIsAddedWithKeysOnly) {
    // Open: the link field has the keyboard at once, so nothing typed is lost.
    press(Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(focusName(window), QString("linkField"), 5000);
    type("Tally");
    QTRY_COMPARE(findItem(window, "nameField")->property("text").toString(), QString("Tally"));

    // Tab goes through the step in reading order, then the bar's buttons.
    EXPECT_EQ(tabTo("nextButton"),
              QStringList({"clearButton", "iconWell", "nameField", "chip-web", "chip-iOS", "chip-macOS",
                           "chip-android", "chip-other", "cancelButton", "nextButton"}));
    press(Qt::Key_Backtab);
    EXPECT_EQ(focusName(window), "cancelButton");
    // The platform chips are one group for the arrows; Space picks.
    for (int i = 0; i < 6 && focusName(window) != "chip-web"; ++i)
        press(Qt::Key_Backtab);
    ASSERT_EQ(focusName(window), "chip-web");
    press(Qt::Key_Right);
    EXPECT_EQ(focusName(window), "chip-iOS");
    EXPECT_TRUE(ringAround("chip-iOS"));
    press(Qt::Key_Space);
    const QList<QObject*> sheets = window->findChildren<QObject*>("addAppSheet");
    ASSERT_EQ(sheets.size(), 1);
    QObject* flow = sheets.first()->property("flow").value<QObject*>();
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->property("platform").toString(), "iOS");
    tabTo("nextButton");
    press(Qt::Key_Return);

    // Pick Stripe: the first card has the keyboard; the arrows stop at the App stores' edge; Tab goes on.
    QTRY_COMPARE_WITH_TIMEOUT(focusName(window), QString("card-appStore"), 5000);
    settle();
    EXPECT_TRUE(ringAround("card-appStore"));
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(focusName(window), "card-revenueCat");
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(window), "card-stripe");
    press(Qt::Key_Down);
    EXPECT_EQ(focusName(window), "card-polar") << "a row down in the payments' grid";
    press(Qt::Key_Up);
    press(Qt::Key_Space);
    EXPECT_EQ(flow->property("selectedProviders").toStringList(), QStringList({"stripe"}));
    saveScreenshot(window, "wizard-keyboard-provider-focus");
    Theme::instance()->setDark(true);
    saveScreenshot(window, "wizard-keyboard-provider-focus-dark");
    Theme::instance()->setDark(false);
    // Return presses the card that shows the focus, not Next.
    press(Qt::Key_Return);
    EXPECT_TRUE(flow->property("selectedProviders").toStringList().isEmpty());
    press(Qt::Key_Space);
    tabTo("nextButton");
    press(Qt::Key_Return);

    // Webhook only, a pasted secret, Next.
    QTRY_VERIFY_WITH_TIMEOUT(findItem(window, "urlBlock"), 8000);
    settle();
    EXPECT_EQ(focusName(window), "dashboardButton") << "the step's first control";
    tabTo("mode-webhookOnly");
    press(Qt::Key_Right);
    EXPECT_EQ(focusName(window), "mode-webhookAndAPI");
    press(Qt::Key_Space);
    EXPECT_EQ(flow->property("mode").toString(), "webhookAndAPI");
    press(Qt::Key_Left);
    press(Qt::Key_Space);
    EXPECT_EQ(flow->property("mode").toString(), "webhookOnly");
    saveScreenshot(window, "wizard-keyboard-connect-focus");
    tabTo("secretField");
    ASSERT_EQ(focusName(window), "secretField");
    QGuiApplication::clipboard()->setText("whsec_keyboard_secret");
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(flow->property("signingSecret").toString(), "whsec_keyboard_secret");
    press(Qt::Key_Return);

    // A colour: the swatches are a grid of six to a row.
    QTRY_VERIFY_WITH_TIMEOUT(findItem(window, "customColorButton"), 8000);
    settle();
    EXPECT_EQ(focusName(window), "swatch-Indigo");
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    EXPECT_EQ(focusName(window), "swatch-Orange");
    press(Qt::Key_Space);
    EXPECT_EQ(flow->property("colorHex").toString(), "#FF9F0A");
    saveScreenshot(window, "wizard-keyboard-color-focus");
    tabTo("nextButton");
    press(Qt::Key_Return);

    // Done has the keyboard; Return closes the sheet with the app stored.
    QTRY_COMPARE_WITH_TIMEOUT(focusName(window), QString("doneButton"), 8000);
    press(Qt::Key_Return);
    QTRY_VERIFY(!findItem(window, "doneButton"));
    const std::vector<TrackedApp> apps = f.model->store().mainContext().apps();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps.front().name, "Tally");
    EXPECT_EQ(apps.front().platformRaw, "iOS");
    EXPECT_EQ(apps.front().colorHex, "#FF9F0A");
    const std::vector<Source> sources = f.model->store().mainContext().sources();
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources.front().providerRaw, "stripe");
    EXPECT_EQ(sources.front().modeRaw, "webhookOnly");
}

} // namespace
