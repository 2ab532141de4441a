/*
 * Drives AddAppFlowModel through its steps and checks its state together with the stored records,
 * the keychain items and the requests that reached the relay and Stripe fakes. A new app goes from
 * identity through provider, one connect round for each picked provider and colour to done; an
 * existing app starts at provider and skips colour. startRounds() brings a wizard to its first
 * connect round, and run(runNext()) saves that round and moves on. Drafts exist before they are
 * saved, so their secrets and endpoints are stored and removed in the background, and the tests
 * poll for that with eventually() or waitForRelay().
 */
#include "wizardfixture.h"

#include "design/swatch.h"
#include "providers/keyaudit.h"
#include "providers/sourcekeyaudit.h"
#include "support/waitfortask.h"

#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using Step = AddAppFlowModel::Step;

class AddAppFlowModelTest : public WizardFixture {};

// Both account names are spelled out here and not asked of the model, so a changed suffix there
// makes the keychain checks fail.
QString secretAccount(const Source& source) {
    return source.keychainRef + QStringLiteral(".signingSecret");
}
QString keyAccount(const Source& source) {
    return source.keychainRef + QStringLiteral(".apiKey");
}

TEST_F(AddAppFlowModelTest, ANewAppGetsAFreeColourAndAnExistingOneItsOwnState) {
    EXPECT_EQ(newWizard()->colorHex(), paletteSwatches().first().hex);

    // One stored app for each swatch uses up the whole palette, so the wizard has to agree with
    // nextFreeSwatch() when no colour is left.
    QStringList taken;
    for (const Swatch& swatch : paletteSwatches()) {
        storedApp(swatch.name, swatch.hex.toLower());
        taken.append(swatch.hex.toLower());
    }
    EXPECT_EQ(newWizard()->colorHex(), nextFreeSwatch(taken));

    const TrackedApp existing = storedApp("Focus", "#123456", {"paddle", "noSuchProvider", "appStore"});
    const auto wizard = newWizard(existing);
    EXPECT_EQ(wizard->step(), Step::provider);
    // An existing app already has its name and colour, so its path has neither an identity nor a
    // colour step.
    EXPECT_EQ(wizard->steps(), (QList<Step>{Step::provider, Step::connect, Step::done}));
    EXPECT_EQ(wizard->name(), "Focus");
    EXPECT_EQ(wizard->colorHex(), "#123456");
    EXPECT_EQ(wizard->platform(), AppPlatform::iOS);
    // A stored provider name that is not known reads as Stripe and keeps its place: paddle,
    // noSuchProvider, appStore gives paddle, stripe, appStore.
    EXPECT_EQ(wizard->connectedProviders(),
              (QList<ProviderKind>{ProviderKind::paddle, ProviderKind::stripe, ProviderKind::appStore}));
    EXPECT_FALSE(wizard->canGoBack());
}

TEST_F(AddAppFlowModelTest, IdentityAndProviderSteps) {
    const auto wizard = newWizard();
    // Only white space counts as no name, so Next stays off.
    wizard->setName(QStringLiteral(" \t "));
    EXPECT_FALSE(wizard->canContinue());
    // Back on the first step moves nowhere, and forward() reads false after it. It turns true once
    // Next has moved on.
    wizard->goBack();
    EXPECT_FALSE(wizard->forward());
    EXPECT_EQ(wizard->step(), Step::identity);

    wizard->setInput(QStringLiteral("  Tally  "));
    EXPECT_EQ(wizard->name(), "Tally");
    EXPECT_TRUE(wizard->canContinue());
    run(wizard->runNext());
    EXPECT_EQ(wizard->step(), Step::provider);
    EXPECT_TRUE(wizard->forward());

    run(wizard->runNext());
    EXPECT_EQ(wizard->step(), Step::provider) << "Next with nothing picked does nothing";
    // Toggling is a switch: Stripe on, Paddle on, Stripe off leaves Paddle alone.
    wizard->toggleProvider(ProviderKind::stripe);
    wizard->toggleProvider(ProviderKind::paddle);
    wizard->toggleProvider(ProviderKind::stripe);
    EXPECT_EQ(wizard->selectedProviders(), QList<ProviderKind>{ProviderKind::paddle});
    EXPECT_TRUE(records().apps().empty()) << "nothing is stored before the first round";
}

TEST_F(AddAppFlowModelTest, ThreeRoundsMakeOneSourceEachAndANewAppGoesToColour) {
    const auto wizard = newWizard();
    wizard->setName(QStringLiteral("  Tally "));
    run(wizard->runNext());
    startRounds(*wizard, {ProviderKind::stripe, ProviderKind::paddle, ProviderKind::appStore});

    QList<AddAppFlowModel::ConnectRound> rounds;
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(wizard->step(), Step::connect);
        ASSERT_TRUE(wizard->endpoint());
        rounds.append(wizard->connectRound());
        // The white space around the secret must not be stored: " whsec_0\n" is read back below as
        // "whsec_0".
        wizard->setSigningSecret(QStringLiteral(" whsec_%1\n").arg(round));
        run(wizard->runNext());
    }
    // The index counts from 1, and the total stays at the number of providers picked while the
    // rounds pass.
    EXPECT_EQ(rounds, (QList<AddAppFlowModel::ConnectRound>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(wizard->step(), Step::color);
    EXPECT_FALSE(wizard->canGoBack());
    wizard->goBack();
    EXPECT_EQ(wizard->step(), Step::color) << "the round before colour is saved";

    ASSERT_EQ(records().apps().size(), 1u);
    const TrackedApp app = records().apps().front();
    EXPECT_EQ(app.name, "Tally");
    const std::vector<Source> sources = records().sources(app.id);
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].provider(), ProviderKind::stripe);
    // Primary is not one source for the whole app. Paddle after Stripe is not primary, yet the App
    // Store source is primary beside Stripe.
    EXPECT_TRUE(sources[0].isPrimary);
    EXPECT_EQ(sources[1].provider(), ProviderKind::paddle);
    EXPECT_FALSE(sources[1].isPrimary);
    EXPECT_EQ(sources[2].provider(), ProviderKind::appStore);
    EXPECT_TRUE(sources[2].isPrimary);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(keychainText(secretAccount(sources[round])), QStringLiteral("whsec_%1").arg(round));
        // No event has come in for these sources, so saving alone leaves them waiting.
        EXPECT_EQ(sources[round].statusRaw, "waiting");
        EXPECT_TRUE(sources[round].relayEndpointID);
    }
    // The label joins the trimmed app name and the provider's display name with a middle dot,
    // although the name was typed with spaces around it.
    EXPECT_EQ(relay.endpoints().first().label, QStringLiteral("Tally \u00B7 Stripe"));

    // The app was stored during the rounds, so this Next has to update the existing record with
    // the chosen colour.
    wizard->setColorHex(QStringLiteral("#ABCDEF"));
    run(wizard->runNext());
    EXPECT_EQ(wizard->step(), Step::done);
    EXPECT_EQ(records().app(app.id)->colorHex, "#ABCDEF");
    wizard->cancel();
    EXPECT_EQ(records().sources(app.id).size(), 3u) << "Cancel at done deletes nothing";
}

TEST_F(AddAppFlowModelTest, AnExistingAppGoesStraightToDone) {
    const TrackedApp existing = storedApp("Focus", "#123456", {"stripe"});
    const auto wizard = newWizard(existing);
    startRounds(*wizard, {ProviderKind::stripe});
    wizard->setSigningSecret(QStringLiteral("whsec_2"));
    run(wizard->runNext());
    EXPECT_EQ(wizard->step(), Step::done);
    const std::vector<Source> sources = records().sources(existing.id);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_FALSE(sources[1].isPrimary) << "a second Stripe source of one app";
    EXPECT_FALSE(wizard->canGoBack());

    // Starts another pass from the provider step with nothing picked. The source just saved now
    // counts as connected, and two sources of one provider stay two entries.
    wizard->addAnotherProvider();
    EXPECT_EQ(wizard->step(), Step::provider);
    EXPECT_TRUE(wizard->selectedProviders().isEmpty());
    EXPECT_EQ(wizard->connectedProviders(),
              (QList<ProviderKind>{ProviderKind::stripe, ProviderKind::stripe}));
}

// The sheet holds copies from when it opened; Settings and the pipeline change the records meanwhile.
TEST_F(AddAppFlowModelTest, AnExistingAppKeepsWhatChangedWhileTheSheetWasOpen) {
    const TrackedApp existing = storedApp("Focus", "#123456", {"stripe"});
    const auto wizard = newWizard(existing);
    // Changes the record behind the wizard's back. The wizard was made from the earlier copy, so
    // writing that whole copy back on Next would undo this.
    records().editApp(existing.id, [](TrackedApp& app) { app.notificationsEnabled = false; });
    startRounds(*wizard, {ProviderKind::stripe});
    const QUuid draftID = *wizard->currentSourceID();
    // A sale arrives for the draft source before its round is saved. It gives the app the currency
    // GBP and the source the status connected with an event time. The wizard's copies predate
    // these values, so Next must change only its own fields.
    SaleEventDraft sale;
    sale.provider = ProviderKind::stripe;
    sale.providerEventID = QStringLiteral("evt_test_webhook");
    sale.kind = SaleKind::purchase;
    sale.amountMinor = 999;
    sale.currency = QStringLiteral("GBP");
    sale.occurredAt = noon;
    ASSERT_TRUE(waitForTask(model->ingest({sale}, draftID, std::nullopt, false)));
    wizard->setSigningSecret(QStringLiteral("whsec_2"));
    run(wizard->runNext());
    ASSERT_EQ(wizard->step(), Step::done);

    const std::optional<TrackedApp> app = records().app(existing.id);
    ASSERT_TRUE(app);
    EXPECT_FALSE(app->notificationsEnabled);
    EXPECT_EQ(app->currencyCode, "GBP");
    const std::optional<Source> source = records().source(draftID);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->statusRaw, "connected");
    EXPECT_EQ(source->lastEventAt, clock.now());
}

TEST_F(AddAppFlowModelTest, BackInRoundTwoRemovesItsDraftItemsAndEndpoint) {
    const auto wizard = newWizard();
    startRounds(*wizard, {ProviderKind::stripe, ProviderKind::paddle, ProviderKind::polar});
    wizard->setSigningSecret(QStringLiteral("whsec_1"));
    run(wizard->runNext());
    ASSERT_EQ(wizard->provider(), ProviderKind::paddle);
    const Source draft = *wizard->currentSource();
    wizard->setSigningSecret(QStringLiteral("pdl_secret"));
    // Back must have an item to remove. Without this wait the keychain check below could pass
    // because the secret had not been stored yet.
    ASSERT_TRUE(eventually([&] { return keychainText(secretAccount(draft)).has_value(); }));

    wizard->goBack();
    EXPECT_EQ(wizard->step(), Step::provider);
    EXPECT_FALSE(wizard->forward());
    // Stripe's round is saved and leaves the selection. Paddle, whose round was given up, and
    // Polar, which never had its turn, stay picked.
    EXPECT_EQ(wizard->selectedProviders(), (QList<ProviderKind>{ProviderKind::paddle, ProviderKind::polar}));
    EXPECT_TRUE(wizard->pendingProviders().isEmpty());
    EXPECT_FALSE(records().source(draft.id)) << "the draft goes at once";
    EXPECT_EQ(wizard->signingSecret(), "pdl_secret") << "typed text stays";
    // The relay is told in the background, so the test waits for the one DELETE. Endpoint 0
    // belongs to the saved Stripe round and endpoint 1 to the Paddle draft.
    ASSERT_TRUE(waitForRelay(QStringLiteral("DELETE v1/endpoints"), 1));
    EXPECT_TRUE(relay.endpoints()[1].deleted);
    EXPECT_FALSE(relay.endpoints()[0].deleted);
    // Read without polling, so the item has to be gone by the time the relay has seen the DELETE.
    EXPECT_FALSE(keychainText(secretAccount(draft)));
    // What is left is the saved Stripe source.
    EXPECT_EQ(records().sources().size(), 1u);
}

TEST_F(AddAppFlowModelTest, ALocalDevEndpointIsNotDeletedOnTheRelay) {
    // The canned answer stands in for the relay's usual one and gives the round an endpoint with a
    // dev ID on the local host.
    relay.answerNext(QStringLiteral("POST v1/endpoints"),
                     {200, R"({"endpointId":"dev-7","url":"https://127.0.0.1/hook/dev-7"})"});
    const auto wizard = newWizard();
    startRounds(*wizard, {ProviderKind::stripe});
    ASSERT_EQ(wizard->endpoint()->endpointID, "dev-7");
    wizard->cancel();
    EXPECT_TRUE(records().apps().empty()) << "a new app left without sources goes";
    EXPECT_TRUE(eventually([&] { return keychainAccounts().isEmpty(); }));
    // A request that must not be sent cannot be waited for. A few turns of the event loop give
    // queued work the chance to send it before the count is read.
    for (int spin = 0; spin < 5; ++spin)
        QCoreApplication::processEvents();
    EXPECT_EQ(relay.requestCount(QStringLiteral("DELETE v1/endpoints")), 0);
}

TEST_F(AddAppFlowModelTest, SavingBothModesStoresBothItemsAndBackfillsOnce) {
    const auto wizard = newWizard();
    startRounds(*wizard, {ProviderKind::stripe, ProviderKind::paddle});
    wizard->setMode(SourceMode::webhookAndAPI);
    wizard->setSigningSecret(QStringLiteral("whsec_both"));
    wizard->setAPIKey(QStringLiteral(" rk_test_key\n"));
    // Values are trimmed and blank ones dropped, so only region with "eu" reaches the record.
    wizard->setExtras({{"region", "  eu "}, {"blank", "  "}});
    wizard->setAudit(KeyAudit::restrictedUnverified());
    // Taken before Next, since the fields and the current source then belong to round two.
    const Source first = *wizard->currentSource();
    run(wizard->runNext());
    ASSERT_EQ(wizard->connectRound().index, 2);
    EXPECT_TRUE(wizard->apiKey().isEmpty()) << "the round's fields start afresh";

    const Source saved = *records().source(first.id);
    EXPECT_EQ(saved.mode(), SourceMode::webhookAndAPI);
    EXPECT_EQ(keyAudit(saved), KeyAudit::restrictedUnverified());
    EXPECT_EQ(saved.extras(), (std::map<QString, QString>{{"region", "eu"}}));
    EXPECT_EQ(keychainText(keyAccount(first)), "rk_test_key");
    EXPECT_EQ(keychainText(secretAccount(first)), "whsec_both");
    // The backfill runs after the round is saved and leaves a poll cursor on the record. Once the
    // cursor is there, the request count serves as the baseline for the webhook-only round.
    ASSERT_TRUE(eventually([&] { return records().source(first.id)->pollCursor.has_value(); }));
    const int backfillRequests = static_cast<int>(stripe.requests().size());
    EXPECT_GE(backfillRequests, 1);

    // Webhook only: the secret alone, no audit, no backfill.
    const Source second = *wizard->currentSource();
    wizard->setSigningSecret(QStringLiteral("pdl_only"));
    run(wizard->runNext());
    const Source webhookOnly = *records().source(second.id);
    EXPECT_EQ(keyAudit(webhookOnly), KeyAudit::notApplicable());
    // The lists are compared in order, and the order of the account names depends on each source's
    // keychainRef, so the expected list is sorted first.
    QStringList expected{keyAccount(first), secretAccount(first), secretAccount(second)};
    expected.sort();
    EXPECT_EQ(keychainAccounts(), expected);
    // Gives a wrongly started backfill the chance to send something before the count is compared
    // with the baseline.
    for (int spin = 0; spin < 5; ++spin)
        QCoreApplication::processEvents();
    EXPECT_EQ(stripe.requests().size(), backfillRequests);
    EXPECT_FALSE(records().source(second.id)->pollCursor);
}

TEST_F(AddAppFlowModelTest, ForwardingIsSentOnlyWithAFilledField) {
    const auto quiet = newWizard();
    startRounds(*quiet, {ProviderKind::appStore});
    // An App Store round can be saved with every field empty, as it needs no signing secret.
    run(quiet->runNext());
    EXPECT_EQ(quiet->step(), Step::color);
    EXPECT_EQ(relay.requestCount(QStringLiteral("PUT v1/endpoints/forward")), 0);

    const auto forwarding = newWizard();
    startRounds(*forwarding, {ProviderKind::appStore}, QStringLiteral("Focus"));
    const QUuid sourceID = *forwarding->currentSourceID();
    // Only the production address is filled in. The one PUT still covers both environments, with
    // sandbox left empty.
    forwarding->setForwardProduction(QStringLiteral("https://old.example.com/notifications"));
    run(forwarding->runNext());
    EXPECT_EQ(forwarding->connectError(), std::nullopt);
    ASSERT_EQ(relay.requestCount(QStringLiteral("PUT v1/endpoints/forward")), 1);
    EXPECT_EQ(relay.endpoints().last().production, "https://old.example.com/notifications");
    EXPECT_EQ(relay.endpoints().last().sandbox, "");
    EXPECT_EQ(records().source(sourceID)->forwardURL, "https://old.example.com/notifications");
}

TEST_F(AddAppFlowModelTest, AURLTokenIsGeneratedStoredAndCarriedInTheWebhookURL) {
    const auto wizard = newWizard();
    startRounds(*wizard, {ProviderKind::googlePlay});
    // The token is there as soon as the round starts, with nothing typed.
    const QString token = wizard->signingSecret();
    EXPECT_EQ(token.size(), 32);
    EXPECT_EQ(QUrlQuery(*wizard->webhookURL()).queryItemValue(QStringLiteral("token")), token);
    EXPECT_TRUE(eventually([&] { return keychainText(secretAccount(*wizard->currentSource())) == token; }));
    EXPECT_TRUE(wizard->currentSource()->isPrimary);

    // Clearing the token takes the query off the webhook URL, which is then the endpoint's own,
    // and removes the keychain item instead of leaving an old value behind.
    wizard->setSigningSecret(QString());
    EXPECT_EQ(wizard->webhookURL(), wizard->endpoint()->url);
    EXPECT_TRUE(eventually([&] { return !keychainText(secretAccount(*wizard->currentSource())); }));
    // Before the first round there is no endpoint, so there is no URL to show.
    EXPECT_FALSE(newWizard()->webhookURL());
}

TEST_F(AddAppFlowModelTest, ConnectStepEnablesNextOnlyWithWhatTheModeNeeds) {
    const auto wizard = newWizard();
    startRounds(*wizard, {ProviderKind::googlePlay});
    // Google Play starts with a generated token, so webhook mode has all it needs from the outset.
    EXPECT_TRUE(wizard->canContinue());
    // API mode adds two conditions: a verdict on the key that is not a rejection, and the extras
    // the provider requires. The lines below meet them one at a time, and Next turns on only with
    // both.
    wizard->setMode(SourceMode::webhookAndAPI);
    EXPECT_FALSE(wizard->canContinue()) << "no verdict yet";
    wizard->setAudit(KeyAudit::rejected(QStringLiteral("no")));
    EXPECT_FALSE(wizard->canContinue());
    wizard->setAudit(KeyAudit::verifiedReadOnly({}));
    EXPECT_FALSE(wizard->canContinue()) << "the package name is required";
    wizard->setExtras({{"packageName", " com.tally "}});
    EXPECT_TRUE(wizard->canContinue());
    EXPECT_EQ(wizard->cleanedExtras(), (QMap<QString, QString>{{"packageName", "com.tally"}}));
}

} // namespace
