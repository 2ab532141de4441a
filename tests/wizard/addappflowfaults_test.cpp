// Late answers, repeated presses and failed writes: what the flow model does when the world moves under it.
#include "stalledserver.h"
#include "support/fakeproviderapi.h"
#include "wizardfixture.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Step = AddAppFlowModel::Step;

const TestRelay::Answer stalled = [] {
    TestRelay::Answer answer;
    answer.stall = true;
    return answer;
}();
const TestRelay::Answer lateEndpoint{200,
                                     R"({"endpointId":"ep-late","url":"https://127.0.0.1/hook/ep-late"})"};

QByteArray redIcon() {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP"); // uncompressed, so well over 64 bytes
    return bytes;
}

class AddAppFlowFaultsTest : public WizardFixture {
protected:
    // Types the text and waits until its lookup has begun and ended.
    bool lookUp(AddAppFlowModel& wizard, const QString& text) {
        QSignalSpy resolving(&wizard, &AddAppFlowModel::isResolvingChanged);
        wizard.setInput(text);
        return eventually([&] { return resolving.size() >= 2 && !wizard.isResolving(); });
    }
    FakeProviderAPI site;
};

TEST_F(AddAppFlowFaultsTest, ALookupAppliesWhatItFound) {
    site.respond("/home", {200, "<title>Tally</title><link rel=icon href=/red.bmp>", {}});
    site.respond("/red.bmp", {200, redIcon(), {}});
    const auto wizard = newWizard();
    ASSERT_TRUE(lookUp(*wizard, site.url("/home").toString()));
    EXPECT_EQ(wizard->name(), "Tally");
    EXPECT_EQ(wizard->url(), site.url("/home"));
    EXPECT_EQ(wizard->platform(), AppPlatform::web);
    EXPECT_EQ(wizard->iconSourceURL(), site.url("/red.bmp"));
    EXPECT_EQ(QImage::fromData(*wizard->iconData(), "PNG").size(), QSize(48, 48));
    EXPECT_EQ(wizard->colorHex(), "#FF0000");
    EXPECT_EQ(wizard->suggestedHex(), "#FF0000");
    EXPECT_FALSE(wizard->resolveMessage());

    // An image that cannot be read keeps the icon and the colour.
    QSignalSpy message(wizard.get(), &AddAppFlowModel::resolveMessageChanged);
    wizard->importIcon("not an image");
    // The decoding may be done before the call returns.
    ASSERT_TRUE(!message.isEmpty() || message.wait(5000));
    EXPECT_EQ(wizard->resolveMessage(), "That file isn't an image we can read.");
    EXPECT_EQ(wizard->colorHex(), "#FF0000");
    EXPECT_TRUE(wizard->iconData());

    // Nothing found leaves the name; a plain name clears the message.
    site.respond("/empty", {200, "<p>nothing</p>", {}});
    ASSERT_TRUE(lookUp(*wizard, site.url("/empty").toString()));
    EXPECT_EQ(wizard->name(), "Tally");
    EXPECT_EQ(wizard->resolveMessage(), "Couldn't find details. Add a name and icon manually.");
    wizard->setInput(QStringLiteral("Tally Pro"));
    EXPECT_FALSE(wizard->resolveMessage());
    EXPECT_EQ(wizard->name(), "Tally Pro");
}

TEST_F(AddAppFlowFaultsTest, OnlyTheLastTextIsLookedUp) {
    site.respond("/second", {200, "<title>Second</title>", {}});
    const auto wizard = newWizard();
    wizard->setInput(site.url("/first").toString());
    ASSERT_TRUE(lookUp(*wizard, site.url("/second").toString()));
    EXPECT_EQ(wizard->name(), "Second");
    for (const auto& request : site.requests())
        EXPECT_NE(request.path, "/first");
}

TEST_F(AddAppFlowFaultsTest, ASupersededLookupWritesNothing) {
    StalledServer hanging;
    const auto wizard = newWizard();
    QSignalSpy connected(&hanging, &QTcpServer::newConnection);
    wizard->setInput(hanging.url("/slow").toString());
    ASSERT_TRUE(connected.wait(5000));
    ASSERT_TRUE(wizard->isResolving());

    wizard->setInput(QStringLiteral("Tally"));
    EXPECT_FALSE(wizard->isResolving());
    settle();
    EXPECT_FALSE(wizard->resolveMessage()) << "the aborted lookup reported its failure";
    EXPECT_FALSE(wizard->isResolving());
    EXPECT_EQ(wizard->name(), "Tally");

    // Next from the identity step gives the lookup up as well.
    wizard->setInput(hanging.url("/slower").toString());
    ASSERT_TRUE(connected.wait(5000));
    run(wizard->runNext());
    EXPECT_EQ(wizard->step(), Step::provider);
    EXPECT_FALSE(wizard->isResolving());
    settle();
    EXPECT_FALSE(wizard->resolveMessage());
}

TEST_F(AddAppFlowFaultsTest, ClosingTheSheetMidLookupEndsItQuietly) {
    StalledServer hanging;
    auto wizard = newWizard();
    QSignalSpy connected(&hanging, &QTcpServer::newConnection);
    wizard->setInput(hanging.url("/slow").toString());
    ASSERT_TRUE(connected.wait(5000));
    QSignalSpy messages(wizard.get(), &AddAppFlowModel::resolveMessageChanged);
    wizard.reset();
    settle();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AddAppFlowFaultsTest, AFailedEndpointIsAskedForAgain) {
    relay.answerNext(QStringLiteral("POST v1/endpoints"), {500, R"({"error":"down"})"});
    const auto wizard = newWizard();
    startRounds(*wizard, {ProviderKind::stripe});
    EXPECT_EQ(wizard->step(), Step::provider);
    ASSERT_TRUE(wizard->endpointError());
    EXPECT_EQ(records().sources().size(), 1u) << "the draft stays without an endpoint";

    run(wizard->runNext());
    EXPECT_EQ(relay.requestCount(QStringLiteral("POST v1/endpoints")), 2);
    EXPECT_EQ(wizard->step(), Step::connect);
    EXPECT_FALSE(wizard->endpointError());
    ASSERT_EQ(records().sources().size(), 1u);
    EXPECT_EQ(records().sources().front().relayEndpointID, wizard->endpoint()->endpointID);
}

TEST_F(AddAppFlowFaultsTest, BackOrCancelWhileTheRelayWaitsDeletesWhatItMakesLater) {
    for (const bool cancelling : {false, true}) {
        relay.answerNext(QStringLiteral("POST v1/endpoints"), stalled);
        const auto wizard = newWizard();
        wizard->setName(QStringLiteral("Tally"));
        run(wizard->runNext());
        wizard->toggleProvider(ProviderKind::stripe);
        wizard->next();
        ASSERT_TRUE(eventually([&] { return relay.stalledCount() == 1; }));
        EXPECT_TRUE(wizard->isCreatingEndpoint());
        EXPECT_FALSE(wizard->canContinue());

        if (cancelling)
            wizard->cancel();
        else
            wizard->goBack();
        EXPECT_FALSE(wizard->isCreatingEndpoint());
        EXPECT_TRUE(records().sources().empty());
        const int deletions = relay.requestCount(QStringLiteral("DELETE v1/endpoints"));
        relay.answerStalled(lateEndpoint);
        ASSERT_TRUE(waitForRelay(QStringLiteral("DELETE v1/endpoints"), deletions + 1)) << cancelling;
        EXPECT_EQ(relay.requests().last().rawPath, "/v1/endpoints/ep-late");
        EXPECT_EQ(wizard->step(), cancelling ? Step::provider : Step::identity) << "the step did not jump";
        EXPECT_FALSE(wizard->endpoint());
        EXPECT_TRUE(records().sources().empty());
        EXPECT_EQ(records().apps().size(), 1u) << "Back keeps the new app, Cancel deletes it";
    }
}

TEST_F(AddAppFlowFaultsTest, FreeingTheModelMidRequestLeavesNothingBehind) {
    relay.answerNext(QStringLiteral("POST v1/endpoints"), stalled);
    auto wizard = newWizard();
    wizard->setName(QStringLiteral("Tally"));
    run(wizard->runNext());
    wizard->toggleProvider(ProviderKind::stripe);
    wizard->next();
    ASSERT_TRUE(eventually([&] { return relay.stalledCount() == 1; }));
    wizard.reset();
    relay.answerStalled(lateEndpoint);
    ASSERT_TRUE(waitForRelay(QStringLiteral("DELETE v1/endpoints"), 1));
}

TEST_F(AddAppFlowFaultsTest, ASecondPressDuringTheSaveDoesNothing) {
    const auto wizard = newWizard();
    startRounds(*wizard, {ProviderKind::stripe, ProviderKind::paddle, ProviderKind::polar});
    wizard->setSigningSecret(QStringLiteral("whsec_1"));
    wizard->next();
    EXPECT_FALSE(wizard->canContinue());
    wizard->next();
    ASSERT_TRUE(eventually([&] { return wizard->connectRound().index == 2 && wizard->endpoint(); }));
    settle();
    EXPECT_EQ(wizard->connectRound().index, 2);
    EXPECT_EQ(wizard->provider(), ProviderKind::paddle);
    EXPECT_EQ(wizard->connectedProviders(), QList<ProviderKind>{ProviderKind::stripe});
    EXPECT_EQ(relay.requestCount(QStringLiteral("POST v1/endpoints")), 2);
}

TEST_F(AddAppFlowFaultsTest, OnlyTheLatestCheckOfTheCurrentKeySpeaks) {
    const auto wizard = newWizard();
    startRounds(*wizard, {ProviderKind::stripe});
    wizard->setMode(SourceMode::webhookAndAPI);
    wizard->setAPIKey(QStringLiteral("rk_test_old"));
    QSignalSpy asked(&stripe, &FakeProviderAPI::requestReceived);
    wizard->auditKey();
    EXPECT_TRUE(wizard->isAuditing());
    wizard->setAPIKey(QStringLiteral("rk_test_new"));
    EXPECT_FALSE(wizard->isAuditing());
    ASSERT_TRUE(asked.wait(5000));
    settle();
    EXPECT_FALSE(wizard->audit()) << "a verdict on the old key";

    QSignalSpy auditing(wizard.get(), &AddAppFlowModel::isAuditingChanged);
    QSignalSpy verdicts(wizard.get(), &AddAppFlowModel::auditChanged);
    wizard->auditKey();
    wizard->auditKey();
    ASSERT_TRUE(verdicts.wait(5000));
    settle();
    EXPECT_EQ(verdicts.size(), 1);
    EXPECT_EQ(auditing.size(), 2) << "the first check ended the second's wait";
    EXPECT_FALSE(wizard->isAuditing());
    EXPECT_TRUE(wizard->audit());
}

TEST_F(AddAppFlowFaultsTest, AWebhookOnlySaveAfterAFailedAPIAttemptDropsTheKey) {
    const auto wizard = newWizard();
    startRounds(*wizard, {ProviderKind::appStore});
    const Source draft = *wizard->currentSource();
    wizard->setMode(SourceMode::webhookAndAPI);
    wizard->setAPIKey(QStringLiteral("-----BEGIN PRIVATE KEY-----"));
    wizard->setAudit(KeyAudit::restrictedUnverified());
    wizard->setForwardProduction(QStringLiteral("not a web address"));
    run(wizard->runNext());
    ASSERT_TRUE(wizard->connectError());
    EXPECT_EQ(wizard->step(), Step::connect);
    EXPECT_TRUE(keychainText(draft.keychainRef + ".apiKey"));

    wizard->setMode(SourceMode::webhookOnly);
    wizard->setForwardProduction(QString());
    run(wizard->runNext());
    EXPECT_EQ(wizard->step(), Step::color);
    EXPECT_FALSE(keychainText(draft.keychainRef + ".apiKey"));
}

TEST_F(AddAppFlowFaultsTest, AFailedStoreWriteStopsTheSave) {
    const auto wizard = newWizard();
    startRounds(*wizard, {ProviderKind::stripe});
    wizard->setSigningSecret(QStringLiteral("whsec_1"));
    breakTable("source");
    run(wizard->runNext());
    EXPECT_EQ(wizard->step(), Step::connect);
    ASSERT_TRUE(wizard->connectError());
    // SQLite's "no such table: source" stays in the log.
    EXPECT_EQ(*wizard->connectError(), "Couldn't save: the sales database reported an error.");
    EXPECT_TRUE(wizard->connectedProviders().isEmpty());
    EXPECT_TRUE(wizard->canContinue()) << "Next can be pressed again";
}

} // namespace
