/*
 * Runs the tree screen's model on a temporary store and checks what makes it refresh. Fixture
 * setup stores two apps and waits for the first computed input; each test then changes the store,
 * the revision or the defaults and waits for the matching signal. The input follows a key of
 * revision, currency and app colours, while chips also show names, icons and platforms, which that
 * key lacks, and so are watched through their own signal.
 */
#include "core/appmodel.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "platform/uuidtext.h"
#include "support/temporaryhome.h"
#include "tree/mytreemodel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The screen's figures on a real store file, without a window.
class TreeFigures : public testing::Test {
protected:
    // The currency and both apps are in place before setModel(), so the first computation already
    // sees them. A failed wait here keeps the test body from running.
    void SetUp() override {
        defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
        model = std::make_unique<AppModel>(defaults);
        alpha = addApp("#FF9F0A", 0);
        beta = addApp("#30D158", 1);
        figures.setModel(model.get());
        ASSERT_TRUE(computed.wait(20000));
    }

    TrackedApp addApp(const char* color, qint64 sortIndex) {
        TrackedApp app;
        app.id = QUuid::createUuid();
        app.name = QStringLiteral("App");
        app.colorHex = QString::fromLatin1(color);
        app.platformRaw = QStringLiteral("iOS");
        app.createdAt = QDateTime::currentDateTimeUtc();
        app.sortIndex = sortIndex;
        model->store().mainContext().insert(app);
        return app;
    }

    // Whether the input is computed again.
    bool recomputed() {
        computed.clear();
        // wait() counts only signals that arrive after it starts, so this relies on the
        // computation finishing later, from the event loop. It gives false after 20 seconds.
        return computed.wait(20000);
    }

    // Order matters: defaults takes its path from home, and the spy needs figures to exist.
    // Destruction runs in reverse, so figures goes before the model it was given.
    TemporaryHome home;
    UserDefaults defaults{home.configPath() + QStringLiteral("/defaults.json")};
    std::unique_ptr<AppModel> model;
    TrackedApp alpha;
    TrackedApp beta;
    MyTreeModel figures;
    QSignalSpy computed{&figures, &MyTreeModel::computedChanged};
};

} // namespace

TEST_F(TreeFigures, TheRefreshKeyIsTheRevisionTheCurrencyAndEachAppWithItsColour) {
    const QStringList key{QStringLiteral("0"), QStringLiteral("USD"), uuidText(alpha.id) + "#FF9F0A",
                          uuidText(beta.id) + "#30D158"};
    EXPECT_EQ(figures.refreshKey(), key);
    ASSERT_TRUE(figures.computed());
    EXPECT_EQ(figures.computed()->limbs.size(), 2u);

    // Recolouring, reordering, a new sale's revision and the base currency each compute the input again.
    alpha.colorHex = QStringLiteral("#0A84FF");
    model->store().mainContext().update(alpha);
    ASSERT_TRUE(recomputed());
    EXPECT_EQ(figures.computed()->limbs.front().colorHex, "#0A84FF");

    // 2 puts alpha behind beta's 1. The sort index is not in the key itself, but the key's app
    // entries change places.
    alpha.sortIndex = 2;
    model->store().mainContext().update(alpha);
    ASSERT_TRUE(recomputed());
    EXPECT_EQ(figures.computed()->limbs.front().id, beta.id);

    model->scheduleRevisionBump();
    ASSERT_TRUE(recomputed());
    EXPECT_EQ(figures.refreshKey().front(), "1");

    defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("EUR"));
    ASSERT_TRUE(recomputed());
    EXPECT_EQ(figures.currency(), "EUR");
    EXPECT_EQ(figures.refreshKey().at(1), "EUR");
}

TEST_F(TreeFigures, ChipsFollowEveryChangeOfTheApps) {
    QSignalSpy chipsChanged(&figures, &MyTreeModel::chipsChanged);
    // Reads the chips afresh on each call; alpha has sort index 0, so its chip is the first.
    const auto chip = [&] { return figures.chips().front().toMap(); };
    struct Case {
        const char* name;
        std::function<void(TrackedApp&)> edit;
        const char* key;
        QVariant value;
    };
    // The second case's lambda captures this by reference, so it must outlive the loop. The bytes
    // are only compared, not decoded as an image.
    const QByteArray icon("\x89PNG-fixture");
    const Case cases[] = {
        {"renamed", [](TrackedApp& app) { app.name = QStringLiteral("<b>Renamed</b>"); }, "name",
         QStringLiteral("<b>Renamed</b>")},
        {"a new icon", [&](TrackedApp& app) { app.iconData = icon; }, "iconData", icon},
        {"another platform", [](TrackedApp& app) { app.platformRaw = QStringLiteral("macOS"); }, "platform",
         QStringLiteral("macOS")},
    };
    // The edits pile up on the same alpha, so each case checks only the value it has just changed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chipsChanged.clear();
        c.edit(alpha);
        model->store().mainContext().update(alpha);
        ASSERT_TRUE(chipsChanged.wait(20000));
        EXPECT_EQ(chip().value(c.key), c.value);
    }
}
