/*
 * Checks AppUpdater on its own and inside the real shell: which configurations count as usable,
 * what an updater without one still does, and how a check ends. feedWith builds a signed feed,
 * FakeProviderAPI serves it, and the public half of the same key goes into the configuration
 * handed to ShellFixture, so verification succeeds unless the test spoils the signature. Signal
 * spies are set up before checkForUpdates, and after the expected signal the tests also assert
 * that the contradicting ones stayed silent. The update window is then read by object name to see
 * that it tells the same outcome.
 */
#include "shellfixture.h"

#include "platform/updatefeed.h"

#include "support/fakeproviderapi.h"
#include "support/testsigningkey.h"

#include <QAction>
#include <QMenu>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// The signature covers version, build and page together, so the "42" signed here and the one in
// the JSON entry have to stay equal, or even the untampered feed would fail to verify.
QByteArray feedWith(const TestSigningKey& key, const QString& version, bool tampered) {
    const QString page = "https://pennyloft.app/releases/" + version;
    QByteArray signature = key.sign(signedUpdateText(version, "42", page));
    // Flipping one bit keeps the signature's length and its base64 form intact, so what fails is
    // the verification and not the decoding.
    if (tampered)
        signature[5] = static_cast<char>(signature[5] ^ 0x10);
    const nlohmann::json entry = {{"version", version.toStdString()},
                                  {"build", "42"},
                                  {"page", page.toStdString()},
                                  {"signature", signature.toBase64().toStdString()}};
    // The inner braces make "entries" an array holding the one object.
    return QByteArray::fromStdString(nlohmann::json{{"entries", {entry}}}.dump());
}

} // namespace

// The check is static and looks at the two strings alone, so the table needs neither a server nor
// a shell.
TEST(AppUpdater, ConfiguredOnlyWithAKeyAndAnHttpsFeed) {
    const QString feed = "https://updates.pennyloft.app/feed.json";
    const QByteArray raw = TestSigningKey().publicKey();
    const QString key = raw.toBase64();
    QString brokenLine = key;
    // Position 20 lies inside the base64 text. Blanks around a key are accepted further down the
    // table, but a break within it has to be refused.
    brokenLine.insert(20, u'\n');
    struct Case {
        const char* name;
        UpdaterConfiguration configuration;
        bool configured;
    };
    // The 31-byte and 33-byte rows decode cleanly and are one byte off the key's length on either
    // side, so they fail on length alone.
    const Case cases[] = {
        {"nothing", {}, false},
        {"feed without key", {feed, ""}, false},
        {"key of blanks and tabs", {feed, " \t  \t"}, false},
        {"key without feed", {"", key}, false},
        {"plain http feed", {"http://updates.pennyloft.app/feed.json", key}, false},
        {"feed that does not parse", {"https://exa mple.org/feed", key}, false},
        {"https without a host", {"https:///feed.json", key}, false},
        {"31-byte key", {feed, raw.left(31).toBase64()}, false},
        {"33-byte key", {feed, (raw + 'x').toBase64()}, false},
        {"key that is not base64", {feed, "not a key, just words"}, false},
        {"key broken by a line", {feed, brokenLine}, false},
        {"key padded with blanks", {feed, "  " + key + "\t"}, true},
        {"https feed and key", {feed, key}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppUpdater::isUpdaterConfigured(c.configuration), c.configured);
    }
}

// The fixture gets no update configuration here. The flag still changes in memory, but nothing may
// be written to the defaults.
TEST(AppUpdater, UnavailableUpdaterKeepsOnlyItsOwnFlag) {
    ShellFixture f;
    EXPECT_FALSE(f.updater->isAvailable());
    EXPECT_TRUE(f.updater->automaticallyChecks());
    f.updater->setAutomaticallyChecks(false);
    EXPECT_FALSE(f.updater->automaticallyChecks());
    EXPECT_FALSE(f.defaults.hasStoredValue("updates.automaticallyChecks"));

    // A signal that must not come cannot be awaited, so the test lets the event loop run for 50 ms
    // and then counts.
    QSignalSpy answers(f.updater.get(), &AppUpdater::upToDate);
    f.updater->checkForUpdates();
    QTest::qWait(50);
    EXPECT_EQ(answers.count(), 0);
}

// Both checks run on one fixture, so the second one starts with a release already announced and
// its window already open.
TEST(AppUpdater, ReportsASignedNewerReleaseAndFailsOnAWronglySignedOne) {
    const TestSigningKey key;
    FakeProviderAPI feed;
    feed.respond("/feed.json", {.body = feedWith(key, "9.1", false)});
    const UpdaterConfiguration configuration{feed.url("/feed.json").toString(), key.publicKey().toBase64()};

    ShellFixture f({.updates = configuration, .storedAutomaticChecks = false});
    ASSERT_TRUE(f.updater->isAvailable());
    QStringList trayItems;
    for (QAction* action : f.shell->tray().contextMenu()->actions())
        trayItems << action->text();
    EXPECT_TRUE(trayItems.contains("Check for Updates…"));
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->property("menuBar").value<QObject*>()->property("count").toInt(), 3);

    QSignalSpy found(f.updater.get(), &AppUpdater::updateAvailable);
    f.updater->checkForUpdates();
    // wait() runs the event loop and succeeds on an emission that arrives while it waits. The fake
    // server's answer is delivered in that loop too.
    ASSERT_TRUE(found.wait(5000));
    EXPECT_EQ(found.takeFirst().at(0).toString(), "9.1");
    ASSERT_TRUE(f.updater->announced());
    EXPECT_EQ(f.updater->announced()->page, QUrl("https://pennyloft.app/releases/9.1"));
    // The same window pointer is used again after the second check, so the window has to stay
    // alive and change its text in place.
    QQuickWindow* notice = f.shell->updateWindow();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(notice));
    saveScreenshot(notice, "update-available");

    // A newer release whose signature fails is a check that failed, never "up to date".
    feed.respond("/feed.json", {.body = feedWith(key, "9.2", true)});
    QSignalSpy current(f.updater.get(), &AppUpdater::upToDate);
    QSignalSpy failed(f.updater.get(), &AppUpdater::checkFailed);
    // Drops whatever the first check may still have added, so that the emptiness asserted below
    // speaks of the second check alone.
    found.clear();
    f.updater->checkForUpdates();
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(failed.takeFirst().at(0).toString(),
              "The update feed names a newer version whose signature does not verify.");
    EXPECT_TRUE(found.isEmpty());
    EXPECT_TRUE(current.isEmpty());
    EXPECT_EQ(notice->findChild<QObject*>("updateHeadline")->property("text").toString(),
              "Couldn't check for updates.");
    saveScreenshot(notice, "update-unverified");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

TEST(AppUpdater, ReadsTheFlagAPreviousRunLeft) {
    // An https address with a host is enough to be configured; the test itself starts no check.
    const UpdaterConfiguration configuration{"https://127.0.0.1:9/feed.json",
                                             TestSigningKey().publicKey().toBase64()};
    ShellFixture f({.updates = configuration, .storedAutomaticChecks = false});
    ASSERT_TRUE(f.updater->isAvailable());
    EXPECT_FALSE(f.updater->automaticallyChecks());
}

TEST(AppUpdater, AFeedThatCouldNotBeReadSaysSoAndNeverUpToDate) {
    FakeProviderAPI feed;
    // The body is not JSON either, yet the expected message names the status, so the status has to
    // be judged before the body is parsed.
    feed.respond("/feed.json", {.status = 503, .body = "busy"});
    // Nothing is signed in this test, so the public half of a temporary key is enough to make the
    // updater available.
    const UpdaterConfiguration configuration{feed.url("/feed.json").toString(),
                                             TestSigningKey().publicKey().toBase64()};
    ShellFixture f({.updates = configuration, .storedAutomaticChecks = false});
    QSignalSpy failed(f.updater.get(), &AppUpdater::checkFailed);
    QSignalSpy current(f.updater.get(), &AppUpdater::upToDate);
    f.updater->checkForUpdates();
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(failed.takeFirst().at(0).toString(), "The update server answered with status 503.");
    EXPECT_TRUE(current.isEmpty());

    QQuickWindow* notice = f.shell->updateWindow();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(notice));
    EXPECT_EQ(notice->findChild<QObject*>("updateHeadline")->property("text").toString(),
              "Couldn't check for updates.");
    // The window's detail line carries the same text as the checkFailed signal.
    EXPECT_EQ(notice->findChild<QObject*>("updateDetail")->property("text").toString(),
              "The update server answered with status 503.");
    saveScreenshot(notice, "update-check-failed");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}
