/*
 * Checks how a source's stored strings become display text, and how the rows stay in creation
 * order as the list changes. The first test feeds five sources in reverse and compares each row's
 * roles with a table, then swaps one source for another on the same model. The second leaves the
 * model aside and covers how a stored key audit is read when it is absent, unreadable or valid.
 */
#include "appdetail/sourcerowsmodel.h"

#include "providers/sourcekeyaudit.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

// The static counter makes each source one second younger than the one before, so the order of the
// calls fixes the expected row order. It keeps counting across tests, so only the relative times
// mean anything.
Source source(const char* provider, const char* mode, const char* status = "connected") {
    static int created = 0;
    Source source;
    source.id = QUuid::createUuid();
    source.providerRaw = provider;
    source.modeRaw = mode;
    source.statusRaw = status;
    source.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + created++, Qt::UTC);
    return source;
}

QVariant role(const SourceRowsModel& model, int row, SourceRowsModel::Roles role) {
    return model.data(model.index(row), role);
}

} // namespace

TEST(SourceRowsModel, WhatEachRowShows) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);
    Source errored = source("stripe", "apiOnly", "error");
    Source unknown = source("stripe", "webhookAndApi", "paused"); // letter case counts
    // Only the sandbox address is set, yet forwarding counts as on. The expected host drops the
    // scheme, port, path and query, leaving hooks.example.com.
    Source sandboxOnly = source("appStore", "webhookAndAPI");
    sandboxOnly.forwardSandboxURL = "https://hooks.example.com:8443/apple?x=1";
    sandboxOnly.lastEventAt = now.addSecs(-2 * 3600);
    setKeyAudit(sandboxOnly, KeyAudit::fullAccessProviderLimitation());
    Source apiOnly = source("appStore", "apiOnly");
    apiOnly.forwardURL = "not a url with no host";
    // Readable JSON that names no known audit case must give an empty audit role, just like a
    // source without audit data.
    apiOnly.keyAuditData = QByteArray("{\"nonsense\":{}}");
    Source withMessage = source("paddle", "webhookOnly", "error");
    withMessage.statusMessage = "<b>x</b> signature did not match";

    SourceRowsModel model;
    // Attached while the model is still empty, so the first fill is checked too; in Fatal mode an
    // inconsistent row signal aborts the program.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setSources({withMessage, apiOnly, sandboxOnly, unknown, errored}, now); // not in creation order

    struct Row {
        const char* provider;
        const char* statusText;
        const char* modeText;
        const char* lastEvent;
        const char* host;
        const char* audit;
        bool forwarding;
    };
    const Row rows[] = {
        {"stripe", "Unknown error", "API only", "", "", "", false},
        {"stripe", "Waiting for first event", "Webhook only", "", "", "", false},
        {"appStore", "Connected", "Webhook + API", "Last event 2 hours ago", "hooks.example.com",
         "fullAccessProviderLimitation", true},
        {"appStore", "Connected", "API only", "", "", "", false},
        {"paddle", "<b>x</b> signature did not match", "Webhook only", "", "", "", false},
    };
    ASSERT_EQ(model.rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        const Row& expected = rows[row];
        EXPECT_EQ(role(model, row, SourceRowsModel::ProviderRole), expected.provider) << row;
        EXPECT_EQ(role(model, row, SourceRowsModel::StatusTextRole), QString::fromUtf8(expected.statusText))
            << row;
        EXPECT_EQ(role(model, row, SourceRowsModel::ModeTextRole), expected.modeText) << row;
        EXPECT_EQ(role(model, row, SourceRowsModel::LastEventTextRole), expected.lastEvent) << row;
        EXPECT_EQ(role(model, row, SourceRowsModel::ForwardHostRole), expected.host) << row;
        EXPECT_EQ(role(model, row, SourceRowsModel::AuditCaseRole), expected.audit) << row;
        EXPECT_EQ(role(model, row, SourceRowsModel::ShowsForwardingRole), expected.forwarding) << row;
        EXPECT_EQ(role(model, row, SourceRowsModel::IsLastRole), row == 4) << row;
    }
    // The stored "paused" is not a known status and falls back to waiting, as the misspelt mode
    // falls back to webhook only.
    EXPECT_EQ(role(model, 1, SourceRowsModel::StatusRole), "waiting");
    EXPECT_EQ(role(model, 2, SourceRowsModel::ForwardSandboxURLRole),
              "https://hooks.example.com:8443/apple?x=1");

    // A removal takes its row out and leaves the others in place; a newcomer joins at its place.
    const Source added = source("polar", "webhookOnly");
    // sandboxOnly leaves row 2 and the younger polar source joins at the end, so the count is 5
    // again. withMessage slides from row 4 to row 3 and has to give up its last-row flag.
    model.setSources({withMessage, apiOnly, unknown, errored, added}, now);
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(role(model, 2, SourceRowsModel::ProviderRole), "appStore");
    EXPECT_EQ(role(model, 4, SourceRowsModel::ProviderRole), "polar");
    EXPECT_EQ(role(model, 4, SourceRowsModel::IsLastRole), true);
    EXPECT_EQ(role(model, 3, SourceRowsModel::IsLastRole), false);
}

// storedKeyAudit tells "nothing usable stored" apart from a real result by returning none, whereas
// keyAudit turns the same state into notApplicable.
TEST(SourceRowsModel, StoredAuditIsNoneWhenMissingOrUndecodable) {
    Source plain;
    EXPECT_FALSE(storedKeyAudit(plain));
    plain.keyAuditData = QByteArray("not json");
    EXPECT_FALSE(storedKeyAudit(plain));
    EXPECT_EQ(keyAudit(plain), KeyAudit::notApplicable()); // what diagnostics read
    setKeyAudit(plain, KeyAudit::rejected("revoked"));
    EXPECT_EQ(storedKeyAudit(plain), KeyAudit::rejected("revoked"));
}
