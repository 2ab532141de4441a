/*
 * Pins the text of a diagnostics report and the way each source line in it is derived. The report
 * tests fill a DiagnosticsReport by hand and compare what diagnosticsText() renders, so they need
 * neither a store nor a live log. The source line tests start one step earlier: they build a
 * Source, pass it through SourceLine::from and check the display strings, which diagnosticsText()
 * then prints as given.
 */
#include "core/diagnosticsreport.h"

#include "model/source.h"
#include "model/storedenum.h"
#include "providers/sourcekeyaudit.h"
#include "sourcefixtures.h"

#include <gtest/gtest.h>

namespace {

// The 250 ms are there to be dropped: the golden text shows 12:30:05Z, whole seconds in UTC.
const QDateTime generated = QDateTime(QDate(2026, 3, 1), QTime(12, 30, 5, 250), Qt::UTC);

// Leaves sources and logLines empty, which the placeholder test relies on; the golden test fills
// in both itself.
DiagnosticsReport fixtureReport() {
    DiagnosticsReport report;
    report.generatedAt = generated;
    report.appVersion = "1.4 (212)";
    report.osVersion = "Debian GNU/Linux 12 (bookworm)";
    report.relayState = "Live";
    report.relayHost = "relay.pennyloft.app";
    return report;
}

} // namespace

// Compares the whole text, so a changed separator, indent or trailing newline fails. The event at
// 23:59:59.999, one hour ahead of UTC, must print as 22:59:59Z: converted to UTC and cut to the
// second, not rounded up to 23:00:00. The random source ids must stay out of the text, or it would
// differ on each run.
TEST(DiagnosticsReport, GoldenText) {
    DiagnosticsReport report = fixtureReport();
    report.sources = {
        {QUuid::createUuid(), "Focus", "Stripe", "Webhook + API", "error: Signature mismatch", "Key rejected",
         QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59, 999), Qt::OffsetFromUTC, 3600)},
        {QUuid::createUuid(), "Deleted app", "Paddle", "Webhook only", "waiting", "No key needed",
         std::nullopt},
    };
    report.logLines = {"12:29:58 [relay] info: Relay disconnected: closed",
                       "12:30:01 [app] ERROR: Ingest failed: disk full"};

    EXPECT_EQ(
        report.diagnosticsText().toStdString(),
        "Pennyloft diagnostics \u2014 2026-03-01T12:30:05Z\n"
        "App: 1.4 (212) (Direct)\n"
        "Linux: Debian GNU/Linux 12 (bookworm)\n"
        "Relay: Live via relay.pennyloft.app\n"
        "\n"
        "Sources:\n"
        "  Focus \u00B7 Stripe \u00B7 Webhook + API \u00B7 error: Signature mismatch \u00B7 key: Key rejected"
        " \u00B7 last event: 2026-02-28T22:59:59Z\n"
        "  Deleted app \u00B7 Paddle \u00B7 Webhook only \u00B7 waiting \u00B7 key: No key needed"
        " \u00B7 last event: never\n"
        "\n"
        "Recent log (redacted):\n"
        "  12:29:58 [relay] info: Relay disconnected: closed\n"
        "  12:30:01 [app] ERROR: Ingest failed: disk full");
}

TEST(DiagnosticsReport, NothingToShowEndsWithBothPlaceholders) {
    const QString text = fixtureReport().diagnosticsText();
    EXPECT_TRUE(text.endsWith("\nSources:\n  (none)\n\nRecent log (redacted):\n  (no entries)"))
        << text.toStdString();
}

TEST(DiagnosticsReportSourceLine, DescribesModeStatusAndAudit) {
    struct Case {
        const char* name;
        QString modeRaw;
        SourceStatus status;
        std::optional<KeyAudit> audit;
        std::optional<QByteArray> rawAudit;
        const char* mode;
        const char* statusText;
        const char* auditText;
    };
    // The last three rows hold the fallbacks. A mode in the wrong case reads as "Webhook only", an
    // audit that is cut-off JSON reads like no audit, and an error message has its key and email
    // address replaced before it reaches the line. The reason inside a rejected audit does not
    // show either, only "Key rejected".
    const Case cases[] = {
        {"webhook and API, rejected key", "webhookAndAPI", SourceStatus::error("Key expired"),
         KeyAudit::rejected("expired"), std::nullopt, "Webhook + API", "error: Key expired", "Key rejected"},
        {"API only, read-only key", "apiOnly", SourceStatus::connected(),
         KeyAudit::verifiedReadOnly({"read"}), std::nullopt, "API only", "connected", "Verified read-only"},
        {"restricted key", "webhookOnly", SourceStatus::waiting(), KeyAudit::restrictedUnverified(),
         std::nullopt, "Webhook only", "waiting", "Restricted key"},
        {"full access", "webhookOnly", SourceStatus::waiting(), KeyAudit::fullAccessProviderLimitation(),
         std::nullopt, "Webhook only", "waiting", "Full-access key"},
        {"unknown mode, no audit", "WebhookOnly", SourceStatus::waiting(), std::nullopt, std::nullopt,
         "Webhook only", "waiting", "No key needed"},
        {"broken audit", "apiOnly", SourceStatus::waiting(), std::nullopt, QByteArray("{\"rejected\":"),
         "API only", "waiting", "No key needed"},
        {"secret in the error", "webhookOnly",
         SourceStatus::error("No signature matched whsec_abcdef123 for anna@example.com"), std::nullopt,
         std::nullopt, "Webhook only", "error: No signature matched [key] for [email]", "No key needed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Source source = fixtureSource(QUuid::createUuid(), ProviderKind::polar, std::nullopt);
        source.modeRaw = c.modeRaw;
        source.setStatus(c.status);
        if (c.audit)
            setKeyAudit(source, *c.audit);
        // Written straight into the field because setKeyAudit takes a finished KeyAudit and so has
        // no way to express broken bytes.
        if (c.rawAudit)
            source.keyAuditData = c.rawAudit;
        const auto line = DiagnosticsReport::SourceLine::from(source, QString("Focus"));
        EXPECT_EQ(line.id, source.id);
        EXPECT_EQ(line.app, "Focus");
        EXPECT_EQ(line.provider, "Polar");
        EXPECT_EQ(line.mode.toStdString(), c.mode);
        EXPECT_EQ(line.status.toStdString(), c.statusText);
        EXPECT_EQ(line.audit.toStdString(), c.auditText);
    }
}

// Without an app name the line falls back to "Deleted app", and lastEventAt stays empty, which the
// golden text renders as "never".
TEST(DiagnosticsReportSourceLine, ASourceWithoutAppAndEventsSaysSo) {
    const Source source = fixtureSource(QUuid::createUuid(), ProviderKind::stripe, std::nullopt);
    const auto line = DiagnosticsReport::SourceLine::from(source, std::nullopt);
    EXPECT_EQ(line.app, "Deleted app");
    EXPECT_FALSE(line.lastEventAt);
}
