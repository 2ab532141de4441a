#include "platform/crypto/hmac.h"

#include <QFuture>
#include <QList>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace {

TEST(HmacSha256, PublishedVectors) {
    // RFC 4231 test case 2, and the empty key over the empty message.
    EXPECT_EQ(crypto::hmacSha256("Jefe", "what do ya want for nothing?").toHex(),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(crypto::hmacSha256({}, {}).toHex(),
              "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

// The context is reused, so each call must start from its own key: a long key (hashed first, RFC 4231
// test case 6) between short ones, and parts that must read as their concatenation.
TEST(HmacSha256, PartsReadAsTheirConcatenationUnderEachKey) {
    const QByteArray longKey(131, '\xaa');
    const QByteArray longKeyMessage = "Test Using Larger Than Block-Size Key - Hash Key First";
    EXPECT_EQ(
        crypto::hmacSha256(longKey, {"Test Using ", "", "Larger Than Block-Size Key", " - Hash Key First"})
            .toHex(),
        "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    EXPECT_EQ(crypto::hmacSha256("Jefe", {"what do ya ", "want for nothing?"}).toHex(),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(crypto::hmacSha256(longKey, longKeyMessage), crypto::hmacSha256(longKey, {longKeyMessage}));
    EXPECT_EQ(crypto::hmacSha256("", {"", ""}), crypto::hmacSha256({}, {}));
}

TEST(HmacSha256, ThreadsKeepTheirComputationsApart) {
    QList<int> inputs;
    for (int i = 0; i < 64; ++i)
        inputs.append(i);
    const auto code = [](int i) {
        const QByteArray key = QByteArray::number(i);
        return crypto::hmacSha256(key, {key, QByteArray(1000 + i, 'm')});
    };
    const QList<QByteArray> codes = QtConcurrent::blockingMapped(inputs, code);
    for (int i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(codes[i], crypto::hmacSha256(QByteArray::number(i),
                                               QByteArray::number(i) + QByteArray(1000 + i, 'm')));
    }
}

} // namespace
