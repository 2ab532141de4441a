// The Diagnostics tab's model on a real store file against the test relay: the report's rows, the log, the
// copy and its two seconds on the test's clock, stale loads, and the relay's state and reconnect.
#include "settingsfixture.h"

#include "clipboardtext.h"
#include "platform/log.h"
#include "settings/diagnosticssettingsmodel.h"
#include "support/waitfortask.h"
#include "wizard/plainclipboard.h"

#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

class DiagnosticsSettings : public SettingsFixture {
protected:
    DiagnosticsSettings() { tab.setModel(model.get()); }

    void loadReport() {
        tab.load();
        ASSERT_TRUE(eventually([&] { return tab.hasReport() && !tab.loading(); }));
    }

    DiagnosticsSettingsModel tab;
};

// No test of this suite but the view's last ones installs the log handler, so the log is still empty.
TEST_F(DiagnosticsSettings, AnEmptyLogSaysSoAndIsCopiedWithTheRest) {
    ASSERT_TRUE(Log::recentEntries().isEmpty());
    loadReport();
    EXPECT_EQ(tab.logText(), "No log entries in the last 24 hours.");
    EXPECT_TRUE(tab.sources().isEmpty());
    tab.copyDiagnostics();
    EXPECT_EQ(clipboardText(), tab.report()->diagnosticsText());
}

TEST_F(DiagnosticsSettings, BeforeTheFirstReportThereIsNothingToShowOrCopy) {
    storeFixture();
    PlainClipboard().copy("before");
    EXPECT_FALSE(tab.hasReport());
    EXPECT_TRUE(tab.sources().isEmpty());
    EXPECT_TRUE(tab.logText().isEmpty());
    tab.copyDiagnostics();
    EXPECT_FALSE(tab.copied());
    EXPECT_EQ(clipboardText(), "before");
}

TEST_F(DiagnosticsSettings, EachSourceShowsItsStatusAndLastEvent) {
    storeFixture();
    loadReport();
    const QVariantList rows = tab.sources();
    ASSERT_EQ(rows.size(), 3);
    const struct {
        const char* app;
        const char* provider;
        bool failed;
        const char* detailEnd;
    } expected[] = {
        {"Tally", "Stripe", false, " · last event 3 hours ago"},
        {"Plotline", "Paddle", false, " · last event never"},
        {"<b>x</b>", "Polar", true, " · last event yesterday"},
    };
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows[i].toMap();
        SCOPED_TRACE(row.value("app").toString().toStdString());
        EXPECT_EQ(row.value("app").toString(), expected[i].app);
        EXPECT_EQ(row.value("provider").toString(), expected[i].provider);
        EXPECT_EQ(row.value("failed").toBool(), expected[i].failed);
        EXPECT_TRUE(row.value("detail").toString().startsWith("Webhook only · "))
            << row.value("detail").toString().toStdString();
        EXPECT_TRUE(row.value("detail").toString().endsWith(expected[i].detailEnd))
            << row.value("detail").toString().toStdString();
    }
    EXPECT_EQ(rows[0].toMap().value("status"), "connected");
    EXPECT_EQ(rows[1].toMap().value("status"), "waiting");
    EXPECT_TRUE(rows[2].toMap().value("status").toString().startsWith("error: "));
}

// Two copies a second apart: "Copied" ends two seconds after the first.
TEST_F(DiagnosticsSettings, CopiedLastsTwoSecondsFromTheFirstCopy) {
    loadReport();
    tab.copyDiagnostics();
    EXPECT_TRUE(tab.copied());
    scheduler.advance(std::chrono::milliseconds(1000));
    tab.copyDiagnostics();
    scheduler.advance(std::chrono::milliseconds(999));
    EXPECT_TRUE(tab.copied());
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(tab.copied());
    scheduler.advance(std::chrono::milliseconds(1000));
    EXPECT_FALSE(tab.copied());
}

TEST_F(DiagnosticsSettings, ARefreshKeepsTheOldReportUntilTheNewOneArrives) {
    storeFixture();
    loadReport();
    storedSource(storedApp("Later", 3), "stripe", SourceStatus::connected());
    {
        const HeldThreadPool held;
        tab.load();
        eventually([] { return false; }, 100);
        EXPECT_TRUE(tab.loading());
        EXPECT_TRUE(tab.hasReport());
        EXPECT_EQ(tab.sources().size(), 3);
    }
    ASSERT_TRUE(eventually([&] { return !tab.loading(); }));
    EXPECT_EQ(tab.sources().size(), 4);
}

// A load that a later one overtook, or that the hidden tab cancelled, is dropped.
TEST_F(DiagnosticsSettings, AStaleLoadIsDropped) {
    QSignalSpy reports(&tab, &DiagnosticsSettingsModel::reportChanged);
    {
        const HeldThreadPool held;
        tab.load();
        storeFixture();
        tab.load();
    }
    ASSERT_TRUE(eventually([&] { return !tab.loading(); }));
    // The first load's result would arrive now if it were kept.
    EXPECT_FALSE(eventually([&] { return reports.count() > 1; }, 300));
    EXPECT_EQ(reports.count(), 1);
    EXPECT_EQ(tab.sources().size(), 3);

    {
        const HeldThreadPool held;
        tab.load();
        tab.cancelLoad();
        EXPECT_FALSE(tab.loading());
    }
    EXPECT_FALSE(eventually([&] { return reports.count() > 1; }, 300));
}

TEST_F(DiagnosticsSettings, TheServerIsTheRelayHostAsSent) {
    EXPECT_EQ(tab.server(), "127.0.0.1");
    defaults.set("relayBaseURL", QStringLiteral("https://bücher.example/relay/"));
    EXPECT_EQ(tab.server(), "xn--bcher-kva.example");
    // Not an address the relay may use: the built-in one.
    defaults.set("relayBaseURL", QStringLiteral("http://relay.example.com/"));
    EXPECT_EQ(tab.server(), "relay.pennyloft.app");
}

TEST_F(DiagnosticsSettings, TheStatusFollowsTheRelayAndReconnectStartsANewStream) {
    EXPECT_EQ(tab.relayTone(), "inactive");
    EXPECT_EQ(tab.relayStatus(), "Idle");
    QSignalSpy opened(&relay, &TestRelay::streamOpened);
    auto starting = model->start();
    ASSERT_TRUE(eventually([&] { return tab.relayTone() == "connected"; }, 10000));
    EXPECT_EQ(tab.relayStatus(), "Live");
    const int connections = relay.streamConnectionCount();

    tab.reconnect();
    ASSERT_TRUE(eventually([&] { return relay.streamConnectionCount() > connections; }, 10000));
    ASSERT_TRUE(eventually([&] { return tab.relayTone() == "connected"; }, 10000));
    ASSERT_FALSE(relay.closeCodes().isEmpty());
    EXPECT_EQ(relay.closeCodes().last(), 1001);
}

// While the stream waits to retry, the status counts down on the scheduler's clock.
TEST_F(DiagnosticsSettings, ARetryCountsDown) {
    relay.refuseStreamUpgrades(503);
    auto starting = model->start();
    // From the third attempt on the wait is at least four seconds.
    const auto waitingLong = [&] {
        const RelayConnectionState& state = model->relayState();
        return state.state == RelayConnectionState::Case::retrying && state.attempt >= 3;
    };
    while (!waitingLong()) {
        ASSERT_TRUE(eventually(
            [&] { return model->relayState().state == RelayConnectionState::Case::retrying; }, 10000));
        if (!waitingLong())
            scheduler.advanceTo(model->relayState().at);
        eventually(
            [&] {
                return model->relayState().state != RelayConnectionState::Case::retrying || waitingLong();
            },
            2000);
    }
    EXPECT_EQ(tab.relayTone(), "pending");
    const qint64 left = scheduler.now().secsTo(model->relayState().at);
    EXPECT_EQ(tab.relayStatus(), QString("Reconnecting in %1 seconds").arg(left));
    QSignalSpy redrawn(&tab, &DiagnosticsSettingsModel::relayChanged);
    scheduler.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(redrawn.count(), 1);
    EXPECT_EQ(tab.relayStatus(), QString("Reconnecting in %1 seconds").arg(left - 1));
}

} // namespace
