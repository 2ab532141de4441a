/*
 * Checks KeychainStore over a memory backend: what it writes, reads, lists and deletes, and how
 * backend failures reach the caller as KeychainError. Each test gets a fresh store that owns its
 * backend, while a raw pointer lets the test inject failures or look past the store. The store's
 * calls are asynchronous, so tests block on them through awaitFuture, which also rethrows
 * failures, or co_await them inside a task. An injected failure stays in force until failWith is
 * called again.
 */
#include "core/ingest/keychainstore.h"

#include "core/awaitfuture.h"
#include "core/ingest/keychainerror.h"
#include "platform/secretmemorybackend.h"
#include "support/waitfortask.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <qcorotask.h>

#include <functional>

namespace {

const QString service = QStringLiteral("com.pennyloft.app.secrets");

class KeychainStoreTest : public testing::Test {
protected:
    // The raw pointer has to be taken before the move, because owned is empty once the store has
    // been built.
    KeychainStoreTest() {
        auto owned = std::make_unique<SecretMemoryBackend>();
        backend = owned.get();
        // An item of another service shares the backend and must never show through.
        backend->store(QStringLiteral("other.service"), QStringLiteral("relay.deviceToken"), "foreign");
        store = std::make_unique<KeychainStore>(service, std::move(owned));
    }

    // Borrowed from the store, so it is valid only as long as the store lives.
    SecretMemoryBackend* backend = nullptr;
    std::unique_ptr<KeychainStore> store;
};

TEST_F(KeychainStoreTest, WritesReadAndReplaceItems) {
    awaitFuture(store->setString(QStringLiteral("tök€n"), QStringLiteral("relay.deviceToken")));
    // Text is kept as UTF-8: the five characters become eight bytes, two for ö and three for €.
    EXPECT_EQ(awaitFuture(store->data(QStringLiteral("relay.deviceToken"))),
              QByteArray("t\xc3\xb6k\xe2\x82\xacn"));
    EXPECT_EQ(awaitFuture(store->string(QStringLiteral("relay.deviceToken"))), QStringLiteral("tök€n"));

    // The explicit length matters, since a QByteArray built from the bare literal would end at the
    // leading zero byte and be empty.
    awaitFuture(store->setData(QByteArray("\x00\x01second", 8), QStringLiteral("relay.deviceToken")));
    EXPECT_EQ(awaitFuture(store->data(QStringLiteral("relay.deviceToken"))), QByteArray("\x00\x01second", 8));
    // A single entry after two writes to one account shows that the second write replaced the item
    // instead of adding another.
    EXPECT_EQ(awaitFuture(store->allAccounts()), QStringList{QStringLiteral("relay.deviceToken")});
}

TEST_F(KeychainStoreTest, MissingItemReadsAsNoneAndDeletesCleanly) {
    EXPECT_EQ(awaitFuture(store->data(QStringLiteral("never.written"))), std::nullopt);
    EXPECT_EQ(awaitFuture(store->string(QStringLiteral("never.written"))), std::nullopt);
    EXPECT_NO_THROW(awaitFuture(store->deleteItem(QStringLiteral("never.written"))));
    EXPECT_TRUE(awaitFuture(store->allAccounts()).isEmpty());
}

TEST_F(KeychainStoreTest, InvalidUtf8ReadsWithReplacementCharacters) {
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xfe escape. The stored value is four bytes, and each of the two invalid ones reads back as
    // one U+FFFD.
    awaitFuture(store->setData(QByteArray("a\xff\xfe"
                                          "b"),
                               QStringLiteral("source.x.apiKey")));
    EXPECT_EQ(awaitFuture(store->string(QStringLiteral("source.x.apiKey"))),
              QStringLiteral("a\uFFFD\uFFFDb"));
}

TEST_F(KeychainStoreTest, DeleteAllKeepsOnlyTheKeptAccounts) {
    // Written in alphabetical order, so the listing can be compared without sorting it first.
    const QStringList accounts = {QStringLiteral("relay.devicePrivateKey"),
                                  QStringLiteral("relay.deviceToken"), QStringLiteral("source.a.apiKey"),
                                  QStringLiteral("source.a.signingSecret")};
    for (const QString& account : accounts)
        awaitFuture(store->setString(account, account));
    EXPECT_EQ(awaitFuture(store->allAccounts()), accounts);

    // Naming an account that was never stored among the kept ones must neither fail nor create it.
    awaitFuture(store->deleteAll({QStringLiteral("relay.devicePrivateKey"), QStringLiteral("not.stored")}));
    EXPECT_EQ(awaitFuture(store->allAccounts()), QStringList{QStringLiteral("relay.devicePrivateKey")});

    awaitFuture(store->deleteAll({}));
    EXPECT_TRUE(awaitFuture(store->allAccounts()).isEmpty());
    // Asked of the backend directly, because the store only sees items of its own service.
    EXPECT_EQ(backend->lookup(QStringLiteral("other.service"), QStringLiteral("relay.deviceToken")),
              QByteArray("foreign"));
}

TEST_F(KeychainStoreTest, CallersResumeOnTheirOwnThread) {
    QThread* workThread = nullptr;
    // The lambda is kept in a named variable because its captures live in the closure object,
    // which must outlive the suspended coroutine.
    auto task = [&]() -> QCoro::Task<> {
        co_await store->setString(QStringLiteral("v"), QStringLiteral("a"));
        workThread = QThread::currentThread();
    };
    waitForTask(task());
    EXPECT_EQ(workThread, QCoreApplication::instance()->thread());
}

struct Operation {
    const char* name;
    std::function<void(KeychainStore&)> call;
};

const Operation operations[] = {
    {"setData", [](KeychainStore& s) { awaitFuture(s.setData("x", QStringLiteral("a"))); }},
    {"setString",
     [](KeychainStore& s) { awaitFuture(s.setString(QStringLiteral("x"), QStringLiteral("a"))); }},
    {"data", [](KeychainStore& s) { awaitFuture(s.data(QStringLiteral("a"))); }},
    {"string", [](KeychainStore& s) { awaitFuture(s.string(QStringLiteral("a"))); }},
    {"deleteItem", [](KeychainStore& s) { awaitFuture(s.deleteItem(QStringLiteral("a"))); }},
    {"allAccounts", [](KeychainStore& s) { awaitFuture(s.allAccounts()); }},
    {"deleteAll", [](KeychainStore& s) { awaitFuture(s.deleteAll({})); }},
};

// Runs one operation and hands back the KeychainError it threw, so the caller can compare case and
// text. An exception of another type passes through and fails the test.
KeychainError thrownBy(const Operation& operation, KeychainStore& store) {
    try {
        operation.call(store);
    } catch (const KeychainError& error) {
        return error;
    }
    ADD_FAILURE() << operation.name << " did not throw a KeychainError";
    // Only there to give the caller a value. It has the unexpectedStatus case, which some table
    // rows expect, so the failure recorded above is what exposes the missing exception.
    return KeychainError::unexpectedStatus(0);
}

// Crosses each backend failure with each operation. The text comes from the backend's message only
// for unexpectedStatus; when that message is empty the status number takes its place, as with
// -25299.
TEST_F(KeychainStoreTest, FailuresBecomeKeychainErrorsInEveryOperation) {
    struct Case {
        SecretBackendError failure;
        KeychainError::Case expectedCase;
        QString expectedText;
    } cases[] = {
        {{SecretBackendError::Kind::unavailable, 2, QStringLiteral("The name is not activatable")},
         KeychainError::Case::missingEntitlement,
         QStringLiteral(
             "The system keyring is unavailable: the app is missing its system keyring entitlement.")},
        {{SecretBackendError::Kind::locked, 2, QStringLiteral("Cannot get secret of a locked object")},
         KeychainError::Case::locked,
         QStringLiteral("The system keyring is locked.")},
        {{SecretBackendError::Kind::failed, 7, QStringLiteral("Item rejected")},
         KeychainError::Case::unexpectedStatus,
         QStringLiteral("System keyring error: Item rejected")},
        {{SecretBackendError::Kind::failed, -25299, QString()},
         KeychainError::Case::unexpectedStatus,
         QStringLiteral("System keyring error: status -25299")},
    };
    for (const Case& c : cases) {
        backend->failWith(c.failure);
        for (const Operation& operation : operations) {
            SCOPED_TRACE(operation.name);
            const KeychainError error = thrownBy(operation, *store);
            EXPECT_EQ(error.errorCase(), c.expectedCase);
            EXPECT_EQ(error.text(), c.expectedText);
        }
    }
}

TEST_F(KeychainStoreTest, DeleteAllDeletesNothingWhenListingFails) {
    awaitFuture(store->setString(QStringLiteral("v"), QStringLiteral("a")));
    backend->failWith(SecretBackendError(SecretBackendError::Kind::unavailable, 0, {}));
    EXPECT_THROW(awaitFuture(store->deleteAll({})), KeychainError);
    // The failure must be lifted first, or the listing that proves the item survived would throw
    // as well.
    backend->failWith(std::nullopt);
    EXPECT_EQ(awaitFuture(store->allAccounts()), QStringList{QStringLiteral("a")});
}

} // namespace
