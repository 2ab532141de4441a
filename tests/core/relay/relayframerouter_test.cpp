/*
 * Sends signed Stripe deliveries through the frame router and checks both what reaches the ingest
 * callback and the answer given for each frame. The fixture stores a source for endpoint ep_1 and
 * its signing secret; the router finds the source, verifies the signature and hands the sale
 * drafts on in batches. The callback records what it gets and answers from a list that a test may
 * set. A true answer means the frame is finished with, whether stored or dropped, while false is
 * expected when a source lookup, a secret read or the ingest itself fails. Header building and
 * draft completion are tested without the fixture.
 */
#include "core/relay/relayframerouter.h"

#include "core/awaitfuture.h"
#include "core/ingest/draftcompletion.h"
#include "core/ingest/keychainstore.h"
#include "core/relay/relaysourceoperations.h"
#include "core/salefixtures.h"
#include "core/sourcefixtures.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/appgroup.h"
#include "platform/secretmemorybackend.h"
#include "platform/userdefaults.h"
#include "support/stripewebhook.h"
#include "support/temporaryhome.h"
#include "support/waitfortask.h"

#include <QDir>
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

namespace {

class RelayFrameRouterTest : public testing::Test {
protected:
    // The secret is filed under the account derived from the source's keychainRef, so that the
    // router finds it when it verifies a frame for that source.
    void SetUp() override {
        context.insert(app);
        context.insert(source);
        awaitFuture(
            keychain.setString(secret, RelaySourceOperations::signingSecretAccount(source.keychainRef)));
    }

    // Signs with the present value of secret, so a test that changes secret changes the key of
    // later frames only. The amount stands in the body as the text 1500, which tests replace to
    // spoil the signature.
    RelayFrame signedFrame(const QString& eventID) {
        RelayFrame frame;
        frame.id = QStringLiteral("frame-") + eventID;
        frame.endpointID = QStringLiteral("ep_1");
        frame.body = stripeCheckoutBody(eventID, 1'500, QDateTime::currentDateTimeUtc());
        // The signature covers the body, so the body has to be complete before this line.
        frame.headers.insert(QStringLiteral("stripe-signature"),
                             QString::fromLatin1(stripeSignatureHeader(secret.toUtf8(), frame.body,
                                                                       QDateTime::currentDateTimeUtc())));
        return frame;
    }

    // Members are built in declaration order, and defaults takes its path from home, so home has
    // to come first.
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    std::unique_ptr<Store> store = Store::makeSharedContainer(false);
    StoreContext& context = store->mainContext();
    // A frame routed alone.
    bool route(RelayFrame frame) { return waitForTask(router.handleRelayFrames({std::move(frame)})).front(); }

    // The keychain owns this object through the unique_ptr below. The raw pointer is kept so that
    // tests can switch failures on and off, and must not be deleted.
    SecretMemoryBackend* backend = new SecretMemoryBackend;
    KeychainStore keychain{QStringLiteral("com.pennyloft.app.secrets"),
                           std::unique_ptr<SecretBackend>(backend)};
    // One entry for each batch, over all calls; ingestCalls keeps the division into calls.
    QList<QList<SaleEventDraft>> ingested;
    // Each call's batches, with the source's status as it was when the call came.
    QList<QList<DraftBatch>> ingestCalls;
    QList<SourceStatus::Case> statusAtIngest;
    // Answers in batch order, used afresh in each call. Left empty, it makes the callback accept
    // everything.
    QList<bool> ingestAnswers;
    // The callback reads source, which is declared further down. That works because it runs only
    // when a test routes a frame, after the whole fixture has been built.
    RelayFrameRouter router{context, keychain, defaults,
                            [this](QList<DraftBatch> batches) -> QCoro::Task<QList<bool>> {
                                ingestCalls.append(batches);
                                statusAtIngest.append(context.source(source.id)->status().status);
                                for (const DraftBatch& batch : batches)
                                    ingested.append(batch.drafts);
                                QList<bool> answers = ingestAnswers;
                                // Gives one answer for each batch by padding or cutting: an empty
                                // list with two batches becomes {true, true}, and {true, false}
                                // with one batch becomes {true}.
                                answers.resize(batches.size(), true);
                                co_return answers;
                            }};
    TrackedApp app = fixtureApp(QStringLiteral("Focus"), 0, QStringLiteral("EUR"));
    Source source = fixtureSource(app.id, ProviderKind::stripe, QStringLiteral("ep_1"));
    QString secret = QStringLiteral("whsec_test");
};

TEST(RelayFrameHeadersTest, TheQueryTravelsAsOneHeader) {
    const struct {
        const char* name;
        // QMap keys differ by case, so one frame can carry X-Kestrel-Query and x-kestrel-query
        // side by side, and both have to go. Only the frame's own query may fill that header.
        QMap<QString, QString> headers;
        // Neither nullopt nor an empty string produces a header.
        std::optional<QString> query;
        HttpHeaders expected;
    } cases[] = {
        {"own query header in any case is dropped",
         {{"X-Kestrel-Query", "forged"}, {"x-kestrel-query", "forged"}, {"Stripe-Signature", "s"}},
         std::nullopt,
         {{"Stripe-Signature", "s"}}},
        {"the frame's query replaces it",
         {{"X-KESTREL-QUERY", "forged"}},
         "token=abc",
         {{"x-kestrel-query", "token=abc"}}},
        {"an empty query adds nothing", {{"a", "1"}}, "", {{"a", "1"}}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        RelayFrame frame;
        frame.headers = entry.headers;
        frame.query = entry.query;
        EXPECT_EQ(RelayFrameRouter::adapterHeaders(frame), entry.expected);
    }
}

TEST(DraftCompletionTest, MissingCurrenciesAreFilledAndLookupsCleared) {
    EXPECT_EQ(DraftCompletion::fallbackCurrency(QStringLiteral("EUR"), QStringLiteral("USD")),
              QStringLiteral("EUR"));
    EXPECT_EQ(DraftCompletion::fallbackCurrency(std::nullopt, QStringLiteral("USD")), QStringLiteral("USD"));
    // An empty currency counts as missing, just like nullopt.
    EXPECT_EQ(DraftCompletion::fallbackCurrency(QString(), QStringLiteral("USD")), QStringLiteral("USD"));

    SaleEventDraft bare;
    bare.providerEventID = "a";
    bare.lookup = "pi_1";
    // Copied after lookup was set, so both drafts start with pi_1 and the final loop shows it
    // cleared from each.
    SaleEventDraft priced = bare;
    priced.providerEventID = "b";
    priced.currency = "JPY";
    // The first draft has no currency and takes EUR; the second keeps its JPY, since the fallback
    // fills gaps only.
    const QList<SaleEventDraft> finished = DraftCompletion::finish({bare, priced}, QStringLiteral("EUR"));
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished[0].currency, QStringLiteral("EUR"));
    EXPECT_EQ(finished[1].currency, QStringLiteral("JPY"));
    EXPECT_EQ(finished[1].providerEventID, QStringLiteral("b"));
    for (const SaleEventDraft& draft : finished)
        EXPECT_EQ(draft.lookup, std::nullopt);
}

TEST_F(RelayFrameRouterTest, AVerifiedDeliveryReachesTheIngestStep) {
    EXPECT_TRUE(route(signedFrame("evt_1")));
    ASSERT_EQ(ingested.size(), 1);
    ASSERT_EQ(ingested[0].size(), 1);
    EXPECT_EQ(ingested[0][0].providerEventID, QStringLiteral("evt_1"));
    EXPECT_EQ(ingested[0][0].lookup, std::nullopt);
}

// The signature's window is measured from when the relay received the delivery, not from now.
TEST_F(RelayFrameRouterTest, TheWindowIsJudgedWhenTheRelayReceivedTheDelivery) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime twoHoursAgo = now.addSecs(-2 * 3600);
    // The age that counts is receivedAt minus signedAt. In the first case that is 5 seconds, well
    // inside the tolerance; in the second it is 7200 seconds, far outside. The third has a null
    // receivedAt, so the present time stands in.
    const struct {
        const char* name;
        QDateTime signedAt;
        QDateTime receivedAt;
        bool accepted;
    } cases[] = {
        {"held at the relay for two hours", twoHoursAgo, twoHoursAgo.addSecs(5), true},
        {"received just now but signed two hours ago", twoHoursAgo, now, false},
        {"no time from the relay: now", now, QDateTime(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the list is emptied to make the count below belong to
        // this case alone.
        ingested.clear();
        RelayFrame frame;
        frame.id = QStringLiteral("frame-") + QString::fromLatin1(c.name);
        frame.endpointID = QStringLiteral("ep_1");
        frame.receivedAt = c.receivedAt;
        frame.body = stripeCheckoutBody(QStringLiteral("evt_window"), 1'500, c.signedAt);
        frame.headers.insert(
            QStringLiteral("stripe-signature"),
            QString::fromLatin1(stripeSignatureHeader(secret.toUtf8(), frame.body, c.signedAt)));
        // The late delivery is answered true as well: its refusal shows in the source's status
        // message, not in the answer.
        EXPECT_TRUE(route(frame));
        EXPECT_EQ(ingested.size(), c.accepted ? 1 : 0);
        if (!c.accepted)
            EXPECT_EQ(context.source(source.id)->statusMessage,
                      QStringLiteral("Webhook timestamp is outside the 5-minute tolerance."));
    }
}

TEST_F(RelayFrameRouterTest, UnknownEndpointsAndRejectedDeliveriesAreDropped) {
    RelayFrame stranger = signedFrame("evt_2");
    stranger.endpointID = QStringLiteral("ep_unknown");
    EXPECT_TRUE(route(stranger));

    RelayFrame forged = signedFrame("evt_3");
    // Changed after signing, so the header no longer fits the body.
    forged.body.replace("1500", "9999");
    EXPECT_TRUE(route(forged));
    const Source stored = *context.source(source.id);
    // This error comes from the forged frame, because the stranger's endpoint matches no source
    // that could be marked.
    EXPECT_EQ(stored.status().status, SourceStatus::Case::error);
    EXPECT_FALSE(stored.statusMessage.value_or(QString()).isEmpty());
    EXPECT_TRUE(ingested.isEmpty());
}

TEST_F(RelayFrameRouterTest, AFailedSourceLookupKeepsTheFrame) {
    // A second connection to the store's file renames the table, so the router's query fails
    // instead of finding nothing. The difference matters: an unknown endpoint is answered true and
    // dropped, whereas a failed lookup is answered false, since the source may well exist.
    SQLite::Database raw(QDir(AppGroup::containerPath()).filePath("Kestrel.sqlite").toStdString(),
                         SQLite::OPEN_READWRITE);
    raw.exec("ALTER TABLE source RENAME TO source_gone");
    EXPECT_FALSE(route(signedFrame("evt_4")));
    EXPECT_TRUE(ingested.isEmpty());
}

QStringList eventIDs(const QList<DraftBatch>& batches) {
    QStringList ids;
    for (const DraftBatch& batch : batches) {
        for (const SaleEventDraft& draft : batch.drafts)
            ids.append(draft.providerEventID);
    }
    return ids;
}

TEST_F(RelayFrameRouterTest, FramesThatArriveTogetherAreStoredTogetherInOrder) {
    RelayFrame stranger = signedFrame("evt_stranger");
    stranger.endpointID = QStringLiteral("ep_unknown");
    // Two answers for three frames, because the stranger never reaches the callback. The router
    // has to put the answers back in frame order: the false for evt_b belongs at index 2, not at
    // index 1, where the stranger gets its own true.
    ingestAnswers = {true, false};
    const QList<bool> answers =
        waitForTask(router.handleRelayFrames({signedFrame("evt_a"), stranger, signedFrame("evt_b")}));
    EXPECT_EQ(answers, (QList<bool>{true, true, false}));
    // A dropped frame in the middle does not split the group; both sales go over in one call.
    ASSERT_EQ(ingestCalls.size(), 1);
    EXPECT_EQ(eventIDs(ingestCalls[0]), (QStringList{"evt_a", "evt_b"}));
    for (const DraftBatch& batch : ingestCalls[0])
        EXPECT_EQ(batch.sourceID, source.id);
}

// A rejected delivery marks its source only after the sales before it are stored (which mark it connected),
// so the status shown is the latest frame's.
TEST_F(RelayFrameRouterTest, ARejectedDeliveryWaitsForTheFramesBeforeIt) {
    RelayFrame forged = signedFrame("evt_forged");
    forged.body.replace("1500", "9999");
    const QList<bool> answers =
        waitForTask(router.handleRelayFrames({signedFrame("evt_a"), forged, signedFrame("evt_c")}));
    EXPECT_EQ(answers, (QList<bool>{true, true, true}));
    // Unlike an unknown endpoint, a rejected delivery splits the run: what comes before it is
    // ingested first, then the source is marked, then the rest follows.
    ASSERT_EQ(ingestCalls.size(), 2);
    EXPECT_EQ(eventIDs(ingestCalls[0]), QStringList{"evt_a"});
    EXPECT_EQ(eventIDs(ingestCalls[1]), QStringList{"evt_c"});
    EXPECT_NE(statusAtIngest[0], SourceStatus::Case::error);
    // The callback here does not touch the source, so the error set between the two calls is still
    // there.
    EXPECT_EQ(statusAtIngest[1], SourceStatus::Case::error);
}

// The keyring is asked once per source; a secret written anew is read anew.
TEST_F(RelayFrameRouterTest, TheSigningSecretIsReadOnceUntilTheKeychainChanges) {
    const SecretBackendError unavailable(SecretBackendError::Kind::unavailable, 0, {});
    EXPECT_TRUE(route(signedFrame("evt_1")));
    // With the backend failing, a new read could not succeed, so a verified frame proves that the
    // secret came from memory.
    backend->failWith(unavailable);
    EXPECT_TRUE(route(signedFrame("evt_2"))) << "kept from the first read";
    EXPECT_EQ(ingested.size(), 2);

    // The backend has to work again for the write; it is made to fail once more afterwards, to
    // catch the read that the write should cause.
    backend->failWith(std::nullopt);
    secret = QStringLiteral("whsec_rotated");
    awaitFuture(keychain.setString(secret, RelaySourceOperations::signingSecretAccount(source.keychainRef)));
    backend->failWith(unavailable);
    // A secret that cannot be read says nothing about the signature, so the frame is kept, not
    // rejected.
    EXPECT_FALSE(route(signedFrame("evt_3"))) << "read anew, and the keyring failed";
    backend->failWith(std::nullopt);
    // The failed read was not remembered: as soon as the backend answers, the new secret is
    // fetched. With evt_3 held back, three of the four frames have been ingested.
    EXPECT_TRUE(route(signedFrame("evt_4")));
    EXPECT_EQ(ingested.size(), 3);
    EXPECT_NE(context.source(source.id)->status().status, SourceStatus::Case::error)
        << "evt_4 verified with the new secret";
}

} // namespace
