#include "platform/crypto/hmac.h"

#include <gtest/gtest.h>

namespace {

TEST(HmacSha256, PublishedVectors) {
    // RFC 4231 test case 2, and the empty key over the empty message.
    EXPECT_EQ(crypto::hmacSha256("Jefe", "what do ya want for nothing?").toHex(),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(crypto::hmacSha256({}, {}).toHex(),
              "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

} // namespace
