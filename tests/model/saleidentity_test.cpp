/*
 * Pins the two rules that decide how a sale is stored: its ID, a SHA-256 digest in hex over
 * provider and event ID, and the sign of its amount, which follows from the kind. Changing the
 * digest input would give an already stored sale a new ID, so it would no longer be recognised.
 */
#include "model/saleeventdraft.h"
#include "model/saleidentity.h"

#include <gtest/gtest.h>

#include <limits>

// Expected digests from `printf '%s' TEXT | sha256sum` (coreutils), an independent implementation.
TEST(SaleIdentity, IdIsTheDigestOfProviderTextAndEventID) {
    struct Case {
        ProviderKind provider;
        QString eventID;
        const char* expected;
    };
    // The event ID "42" appears under two providers and must give two IDs. An empty event ID is
    // still hashed, and so is one with non-ASCII letters.
    const Case cases[] = {
        {ProviderKind::stripe, "42", "02e52fcd589234656fb6e5c331b0c05ee2fdb6c726776f19df1bfceb9b3e15d6"},
        {ProviderKind::appStore, "42", "bc1b4214878874a8378d5b91abd958b97d2a7a02d99a4b6b3376123391c3ea83"},
        {ProviderKind::stripe, "", "2bed2032ed3d8300b7714ff77101e6c43637597977337c699191dd844c86a72d"},
        {ProviderKind::googlePlay, QString::fromUtf8("évé"),
         "5b347b6fd6cfb460c87b9149dfbb697c32965a43b2ad7251084c15daf4b3a5e8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eventID.toStdString());
        EXPECT_EQ(saleEventID(c.provider, c.eventID), c.expected);
    }
}

TEST(SaleIdentity, HexWritesEveryByteWithTwoLowercaseDigits) {
    // The length is passed because the data starts with a zero byte, which would otherwise end the
    // string. The byte 0x0a must keep its leading zero as "0a".
    EXPECT_EQ(sha256Hex(QByteArray("\x00\x0a\xff", 3)), "000aff");
    EXPECT_EQ(sha256Digest("").size(), 32);
}

TEST(SaleIdentity, SignFollowsTheKindNotTheAdapter) {
    struct Case {
        SaleKind kind;
        qint64 amount;
        std::optional<qint64> stored;
    };
    // Refunds and chargebacks are stored as zero or less and the other kinds here as zero or more,
    // whatever sign came in. The smallest 64-bit value has no positive counterpart, so it yields
    // nothing, even for a refund whose sign would already fit.
    const Case cases[] = {
        {SaleKind::refund, -500, -500},
        {SaleKind::refund, 500, -500},
        {SaleKind::chargeback, 0, 0},
        {SaleKind::renewal, -1, 1},
        {SaleKind::purchase, -500, 500},
        {SaleKind::cancellation, 300, 300},
        {SaleKind::chargeback, std::numeric_limits<qint64>::max(), -std::numeric_limits<qint64>::max()},
        {SaleKind::purchase, std::numeric_limits<qint64>::min(), std::nullopt},
        {SaleKind::refund, std::numeric_limits<qint64>::min(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount));
        SaleEventDraft draft;
        draft.kind = c.kind;
        draft.amountMinor = c.amount;
        EXPECT_EQ(draft.signedAmountMinor(), c.stored);
    }
}
