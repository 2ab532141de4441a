/*
 * Tests HPKE base mode over X25519 keys: against a published vector file, by round trips with
 * fresh keys, and from several threads. The file is read into name and value pairs, which
 * loadVector() sorts into setup values and a list of encryptions. Sender setup yields an
 * encapsulated key and a context whose seal() makes the ciphertext; a recipient context built from
 * that encapsulated key, the private key and the same info opens it. A context counts its
 * messages, so the order of seal and open calls matters.
 */
#include "platform/crypto/hpke.h"

#include <QFile>
#include <QList>
#include <QMap>
#include <QPair>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using crypto::HpkeContext;
using crypto::HpkeError;
using crypto::X25519PrivateKey;

// The published vector file: "name: hex" lines whose long values wrap onto following lines of bare hex.
QList<QPair<QByteArray, QByteArray>> readVectorFile() {
    const QString path = qEnvironmentVariable("PENNYLOFT_SOURCE_DIR") +
                         QStringLiteral("/../shared/vectors/hpke-x25519-sha256-chacha20poly1305-base.txt");
    QFile file(path);
    // An unreadable file gives an empty list, which the vector test reports through its check that
    // the setup is not empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QPair<QByteArray, QByteArray>> entries;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype colon = line.indexOf(':');
        // A line without a colon continues the value before it, so "ct: ab" followed by "cd"
        // becomes "abcd". Such a line before the first entry has nothing to extend and is dropped.
        if (colon < 0 && !entries.isEmpty())
            entries.last().second += line;
        else if (colon >= 0)
            entries.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    return entries;
}

// One parsed vector, with its hex values already decoded to raw bytes. The setup map holds the
// entries that come before the first sequence number; each encryption holds what follows its own.
struct Vector {
    QMap<QByteArray, QByteArray> setup;
    struct Encryption {
        quint64 sequence;
        QByteArray aad;
        QByteArray plaintext;
        QByteArray ciphertext;
    };
    QList<Encryption> encryptions;
};

// Relies on the order of the file: a "sequence number" entry opens a new encryption, and the aad,
// pt and ct after it fill that last one. Other names inside an encryption are ignored.
Vector loadVector() {
    Vector vector;
    for (const auto& [name, value] : readVectorFile()) {
        // The sequence number is decimal text, unlike the other values, so it must not go through
        // fromHex().
        if (name == "sequence number")
            vector.encryptions.append({value.toULongLong(), {}, {}, {}});
        else if (vector.encryptions.isEmpty())
            vector.setup[name] = QByteArray::fromHex(value);
        else if (name == "aad")
            vector.encryptions.last().aad = QByteArray::fromHex(value);
        else if (name == "pt")
            vector.encryptions.last().plaintext = QByteArray::fromHex(value);
        else if (name == "ct")
            vector.encryptions.last().ciphertext = QByteArray::fromHex(value);
    }
    return vector;
}

TEST(Hpke, ReproducesThePublishedBaseModeVector) {
    // Being const, the map returns an empty array for an absent name instead of inserting one.
    const Vector vector = loadVector();
    ASSERT_FALSE(vector.setup.isEmpty()) << "vector file not found";
    // Stops the test here if the count is wrong, because the code below indexes the list.
    ASSERT_EQ(vector.encryptions.size(), 6);
    const X25519PrivateKey recipient = X25519PrivateKey::fromRawRepresentation(vector.setup["skRm"]);
    const X25519PrivateKey ephemeral = X25519PrivateKey::fromRawRepresentation(vector.setup["skEm"]);
    EXPECT_EQ(recipient.publicKeyRawRepresentation().toHex(), vector.setup["pkRm"].toHex());

    // Passing the vector's ephemeral key replaces the random one, which makes the encapsulated key
    // and everything derived from it repeatable and so comparable with the file.
    HpkeContext::Sender sender =
        HpkeContext::setupBaseSender(recipient.publicKeyRawRepresentation(), vector.setup["info"], ephemeral);
    EXPECT_EQ(sender.encapsulatedKey.toHex(), vector.setup["enc"].toHex());
    EXPECT_EQ(sender.context.sharedSecret().toHex(), vector.setup["shared_secret"].toHex());
    EXPECT_EQ(sender.context.key().toHex(), vector.setup["key"].toHex());
    EXPECT_EQ(sender.context.baseNonce().toHex(), vector.setup["base_nonce"].toHex());

    HpkeContext receiver =
        HpkeContext::setupBaseRecipient(vector.setup["enc"], recipient, vector.setup["info"]);
    EXPECT_EQ(receiver.sharedSecret(), sender.context.sharedSecret());

    // Seal every sequence number up to the last listed one; the listed ones must match byte for byte.
    qsizetype next = 0;
    // Each seal() moves the context on by one, so unlisted numbers must be sealed too. If the list
    // went from 2 to 4, number 3 would be sealed with the plaintext meant for 4 and its result
    // dropped, and next would stay put until 4. The listed numbers must ascend, or the loop would
    // never meet the one it waits for.
    for (quint64 sequence = 0; next < vector.encryptions.size(); ++sequence) {
        const Vector::Encryption& expected = vector.encryptions[next];
        const QByteArray aad = "Count-" + QByteArray::number(sequence);
        const QByteArray sealed = sender.context.seal(aad, expected.plaintext);
        if (sequence != expected.sequence)
            continue;
        SCOPED_TRACE(sequence);
        EXPECT_EQ(aad, expected.aad);
        EXPECT_EQ(sealed.toHex(), expected.ciphertext.toHex());
        ++next;
    }

    // A new context starts at sequence number 0, so this opens only a ciphertext sealed as the
    // first message.
    HpkeContext first = HpkeContext::setupBaseRecipient(vector.setup["enc"], recipient, vector.setup["info"]);
    EXPECT_EQ(first.open(vector.encryptions[0].aad, vector.encryptions[0].ciphertext),
              vector.encryptions[0].plaintext);
}

TEST(Hpke, OpensWhatItSealsAndRefusesEverythingElse) {
    const X25519PrivateKey recipient = X25519PrivateKey::generate();
    const QByteArray info = "pennyloft-relay";
    HpkeContext::Sender sender = HpkeContext::setupBaseSender(recipient.publicKeyRawRepresentation(), info);
    const QByteArray ciphertext = sender.context.seal({}, "{\"bodyBase64\":\"\"}");
    EXPECT_EQ(HpkeContext::setupBaseRecipient(sender.encapsulatedKey, recipient, info).open({}, ciphertext),
              "{\"bodyBase64\":\"\"}");

    // The 16-byte tag comes last, so changing the final byte damages the tag and changing the
    // first damages the encrypted body. The plaintext has 17 bytes, which makes the ciphertext 33
    // long.
    QByteArray tamperedTag = ciphertext;
    tamperedTag[tamperedTag.size() - 1] = static_cast<char>(tamperedTag.back() ^ 0x01);
    QByteArray tamperedBody = ciphertext;
    tamperedBody[0] = static_cast<char>(tamperedBody[0] ^ 0x80);
    const X25519PrivateKey otherKey = X25519PrivateKey::generate();

    // Each row departs from the working call in one argument only, so a refusal can be traced to
    // it. The keys are held by pointer and must outlive the table.
    struct Case {
        const char* name;
        QByteArray enc;
        const X25519PrivateKey* key;
        QByteArray info;
        QByteArray ciphertext;
    } cases[] = {
        {"wrong key", sender.encapsulatedKey, &otherKey, info, ciphertext},
        {"wrong label", sender.encapsulatedKey, &recipient, "pennyloft-relaY", ciphertext},
        {"tampered tag", sender.encapsulatedKey, &recipient, info, tamperedTag},
        {"tampered ciphertext", sender.encapsulatedKey, &recipient, info, tamperedBody},
        {"truncated below the tag", sender.encapsulatedKey, &recipient, info, ciphertext.left(15)},
        {"short enc", sender.encapsulatedKey.left(31), &recipient, info, ciphertext},
        {"low-order enc", QByteArray(32, '\0'), &recipient, info, ciphertext},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setup and open stand in one expression because a row may be refused at either stage;
        // both must report it as HpkeError.
        EXPECT_THROW(HpkeContext::setupBaseRecipient(c.enc, *c.key, c.info).open({}, c.ciphertext),
                     HpkeError);
    }
    // The refusals in between, another label among them, leave this label and key working.
    EXPECT_EQ(HpkeContext::setupBaseRecipient(sender.encapsulatedKey, recipient, info).open({}, ciphertext),
              "{\"bodyBase64\":\"\"}");
}

TEST(Hpke, CopiesOfOneKeyOpenOnSeveralThreadsAtOnce) {
    const X25519PrivateKey recipient = X25519PrivateKey::generate();
    constexpr int threadCount = 4;
    constexpr int messagesPerThread = 50;
    std::atomic<int> opened = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // Each thread gets its own copy of the key, while the counter is shared by reference and
        // must outlive the joins below. With t % 2, threads 0 and 2 use one label and 1 and 3 the
        // other, so equal and different labels run side by side.
        threads.emplace_back([recipient, t, &opened] {
            const QByteArray info = "label-" + QByteArray::number(t % 2);
            for (int i = 0; i < messagesPerThread; ++i) {
                const QByteArray message = QByteArray::number(i);
                HpkeContext::Sender sender =
                    HpkeContext::setupBaseSender(recipient.publicKeyRawRepresentation(), info);
                const QByteArray ciphertext = sender.context.seal({}, message);
                // An exception leaving a thread function would end the whole program. Caught here,
                // a refusal just leaves the count short of 4 * 50 = 200.
                try {
                    if (HpkeContext::setupBaseRecipient(sender.encapsulatedKey, recipient, info)
                            .open({}, ciphertext) == message)
                        ++opened;
                } catch (const HpkeError&) {
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(opened, threadCount * messagesPerThread);
}

// The sizes tried lie one byte either side of the 32 that X25519 needs. The round trip then
// compares public keys, which agree only if the private key came back usable.
TEST(X25519, RejectsRawKeysOfTheWrongSize) {
    EXPECT_THROW(X25519PrivateKey::fromRawRepresentation(QByteArray(31, 'k')), crypto::X25519Error);
    EXPECT_THROW(X25519PrivateKey::fromRawRepresentation(QByteArray(33, 'k')), crypto::X25519Error);
    const X25519PrivateKey key = X25519PrivateKey::generate();
    EXPECT_EQ(X25519PrivateKey::fromRawRepresentation(key.rawRepresentation()).publicKeyRawRepresentation(),
              key.publicKeyRawRepresentation());
}

} // namespace
