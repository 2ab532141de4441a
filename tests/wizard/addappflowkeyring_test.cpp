// One connect round on the desktop keyring of the test session, read back by another program.
#include "platform/secretservicebackend.h"
#include "wizardfixture.h"

#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A service of its own, so that parallel runs on one keyring never see each other's items.
const QString service =
    QStringLiteral("com.pennyloft.app.secrets.wizard-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

// Runs the wizard against a SecretServiceBackend, with the items filed under the service name
// above. lookUp() asks a separate secret-tool process, so a value it returns has really left this
// process.
class AddAppFlowKeyringTest : public WizardFixture {
protected:
    AddAppFlowKeyringTest()
        : WizardFixture(std::make_unique<SecretServiceBackend>(), service) {}

    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so a machine without a session bus
        // reports a skip, not a failure.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs the private session bus of scripts/test";
    }
    // Keyring items would outlive the process. The deletion is asynchronous, hence the wait.
    void TearDown() override { keychain.deleteAll({}).waitForFinished(); }

    // What secret-tool finds for the item; none when it finds nothing.
    static std::optional<QString> lookUp(const QString& account) {
        QProcess tool;
        tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("service"),
                                                   service, QStringLiteral("account"), account});
        tool.waitForFinished(10000);
        if (tool.exitCode() != 0)
            return std::nullopt;
        // The output is not trimmed, so a newline stored with a secret would show up in the
        // comparisons.
        return QString::fromUtf8(tool.readAllStandardOutput());
    }
};

TEST_F(AddAppFlowKeyringTest, ASavedRoundIsOnTheKeyringAndARoundGivenUpIsNot) {
    const auto wizard = newWizard();
    startRounds(*wizard, {ProviderKind::stripe, ProviderKind::paddle});
    // A copy, because currentSource() belongs to the next round once Next has run.
    const Source saved = *wizard->currentSource();
    wizard->setMode(SourceMode::webhookAndAPI);
    wizard->setSigningSecret(QStringLiteral("whsec_keyring\n"));
    wizard->setAPIKey(QStringLiteral("rk_test_keyring"));
    wizard->setAudit(KeyAudit::restrictedUnverified());
    run(wizard->runNext());
    ASSERT_EQ(wizard->connectRound().index, 2);
    EXPECT_EQ(lookUp(saved.keychainRef + ".signingSecret"), "whsec_keyring");
    EXPECT_EQ(lookUp(saved.keychainRef + ".apiKey"), "rk_test_keyring");

    const Source draft = *wizard->currentSource();
    wizard->setSigningSecret(QStringLiteral("pdl_draft"));
    // A draft's secret reaches the keyring without Next, but not at once, so it is polled for.
    // Waiting here also gives Back something to delete.
    ASSERT_TRUE(eventually([&] { return lookUp(draft.keychainRef + ".signingSecret") == "pdl_draft"; }));
    wizard->goBack();
    EXPECT_TRUE(eventually([&] { return !lookUp(draft.keychainRef + ".signingSecret"); }));
    EXPECT_EQ(lookUp(saved.keychainRef + ".apiKey"), "rk_test_keyring") << "the saved round keeps its items";
}

} // namespace
