/*
 * Runs KeychainStore over SecretServiceBackend, once against a live desktop keyring and once where
 * no keyring exists. The fixture gives each test a service name of its own and empties it
 * afterwards, because items in a real keyring outlive the process. The case without a keyring
 * needs a different session bus, so one test writes a bus configuration and starts this same
 * binary under it, running only the disabled test. The child's exit code and output then decide
 * the parent's result.
 */
#include "core/ingest/keychainstore.h"

#include "core/awaitfuture.h"
#include "core/ingest/keychainerror.h"
#include "platform/secretservicebackend.h"
#include "support/waitfortask.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

// These run against the real desktop keyring of the private session bus that scripts/test starts.
namespace {

class SecretServiceKeychainTest : public testing::Test {
protected:
    // GTEST_SKIP returns from SetUp at once, so store stays null and the test body does not run.
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs the private session bus of scripts/test";
        // A service of its own, so that parallel runs on one keyring never see each other's items.
        store = std::make_unique<KeychainStore>(QStringLiteral("com.pennyloft.app.secrets.test-") +
                                                    QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                std::make_unique<SecretServiceBackend>());
    }
    // GoogleTest calls this after a skipped SetUp too, hence the null check. The service name is
    // random, so no later run would find and remove items left behind here.
    void TearDown() override {
        if (store)
            awaitFuture(store->deleteAll({}));
    }

    std::unique_ptr<KeychainStore> store;
};

TEST_F(SecretServiceKeychainTest, RoundTripsTextAndBytes) {
    // Thirteen bytes with a leading zero, invalid UTF-8 and a control byte, so cutting the value
    // at the zero or passing it through text would change it.
    const QByteArray key("\x00\x9f\xff raw key \x01", 13);
    awaitFuture(store->setData(key, QStringLiteral("relay.devicePrivateKey")));
    awaitFuture(store->setString(QStringLiteral("first"), QStringLiteral("relay.deviceToken")));
    // The second write to the same account has to replace "first"; the listing below therefore
    // holds two accounts after three writes.
    awaitFuture(store->setString(QStringLiteral("tök€n"), QStringLiteral("relay.deviceToken")));

    EXPECT_EQ(awaitFuture(store->data(QStringLiteral("relay.devicePrivateKey"))), key);
    EXPECT_EQ(awaitFuture(store->string(QStringLiteral("relay.deviceToken"))), QStringLiteral("tök€n"));
    QStringList accounts = awaitFuture(store->allAccounts());
    // Sorted because the test relies on no particular listing order from the keyring.
    accounts.sort();
    EXPECT_EQ(accounts,
              (QStringList{QStringLiteral("relay.devicePrivateKey"), QStringLiteral("relay.deviceToken")}));
}

TEST_F(SecretServiceKeychainTest, MissingItemReadsAsNone) {
    EXPECT_EQ(awaitFuture(store->data(QStringLiteral("never.written"))), std::nullopt);
    EXPECT_EQ(awaitFuture(store->string(QStringLiteral("never.written"))), std::nullopt);
    EXPECT_NO_THROW(awaitFuture(store->deleteItem(QStringLiteral("never.written"))));
    EXPECT_TRUE(awaitFuture(store->allAccounts()).isEmpty());
}

TEST_F(SecretServiceKeychainTest, DeleteAllKeepsTheKeptAccounts) {
    for (const char* account : {"relay.deviceToken", "relay.accountId", "source.a.apiKey"})
        awaitFuture(store->setString(QStringLiteral("secret"), QString::fromLatin1(account)));
    awaitFuture(store->deleteAll({QStringLiteral("relay.accountId")}));
    EXPECT_EQ(awaitFuture(store->allAccounts()), QStringList{QStringLiteral("relay.accountId")});
    EXPECT_EQ(awaitFuture(store->data(QStringLiteral("relay.deviceToken"))), std::nullopt);
}

// Run only by the test below, in a child process on a session bus where nothing provides a keyring.
TEST(SecretServiceAbsent, DISABLED_EveryOperationReportsMissingEntitlement) {
    KeychainStore store(QStringLiteral("com.pennyloft.app.secrets"),
                        std::make_unique<SecretServiceBackend>());
    const QString expected = QStringLiteral(
        "The system keyring is unavailable: the app is missing its system keyring entitlement.");
    // Runs one call and expects both the missingEntitlement case and its exact text. A call that
    // returns normally is recorded as a failure, and the trace names the operation in the output.
    auto expectMissing = [&](auto&& call, const char* name) {
        SCOPED_TRACE(name);
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const KeychainError& error) {
            EXPECT_EQ(error.errorCase(), KeychainError::Case::missingEntitlement);
            EXPECT_EQ(error.text(), expected);
        }
    };
    expectMissing(
        [&] { awaitFuture(store.setString(QStringLiteral("t"), QStringLiteral("relay.deviceToken"))); },
        "setString");
    expectMissing([&] { awaitFuture(store.data(QStringLiteral("relay.deviceToken"))); }, "data");
    expectMissing([&] { awaitFuture(store.deleteItem(QStringLiteral("relay.deviceToken"))); }, "deleteItem");
    expectMissing([&] { awaitFuture(store.allAccounts()); }, "allAccounts");
    expectMissing([&] { awaitFuture(store.deleteAll({})); }, "deleteAll");
}

// Does not use the fixture, so it also runs when the session bus variable is unset. It does need
// dbus-run-session to be found on the path.
TEST(SecretServiceAbsent, ReportsMissingEntitlementWithoutAKeyringOnTheBus) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A session bus with no service files: nothing can be activated to answer for the Secret Service.
    const QString config = dir.filePath(QStringLiteral("bare-bus.conf"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The policy lets clients send messages and own names freely, so the error the child sees
    // comes from the absent keyring and not from a refusal by the bus.
    file.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    // Closing flushes the configuration to disk before the bus daemon reads it.
    file.close();

    // The child's error output is merged in, so a failed expectation below prints all that the
    // child wrote.
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // What follows the double dash is the command run on the new bus. The filter matches the
    // disabled test but not this one, so the child does not start further children.
    child.start(QStringLiteral("dbus-run-session"),
                {QStringLiteral("--config-file=") + config, QStringLiteral("--"),
                 QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=SecretServiceAbsent.DISABLED_*")});
    // Waits at most two minutes, and is also false when the program could not be started.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    // The exit code alone is not enough, since a filter that matches no test can also end with 0.
    // This line proves that one test really ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

} // namespace
