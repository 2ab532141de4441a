#include "providers/googleplay/googleserviceaccount.h"

#include "support/testrsakey.h"

#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Failure = GoogleServiceAccount::Failure;

// One key for the whole suite: generating RSA keys is the slow part.
class GoogleServiceAccountTest : public testing::Test {
protected:
    static void SetUpTestSuite() { key = std::make_unique<TestRsaKey>(); }
    static void TearDownTestSuite() { key.reset(); }

    static QString pemOf(const QByteArray& der, const char* label = "PRIVATE KEY") {
        QString pem = QStringLiteral("-----BEGIN %1-----\n").arg(QLatin1String(label));
        const QByteArray base64 = der.toBase64();
        for (qsizetype at = 0; at < base64.size(); at += 64) {
            pem += QString::fromLatin1(base64.mid(at, 64)) + u'\n';
        }
        return pem + QStringLiteral("-----END %1-----\n").arg(QLatin1String(label));
    }

    static std::optional<Failure::Case> keyFailure(const QString& pem) {
        try {
            privateKeyFromPEM(pem);
            return std::nullopt;
        } catch (const Failure& failure) {
            return failure.errorCase();
        }
    }

    static inline std::unique_ptr<TestRsaKey> key;
};

QByteArray base64URLDecoded(const QString& segment) {
    return QByteArray::fromBase64(segment.toLatin1(), QByteArray::Base64UrlEncoding);
}

TEST_F(GoogleServiceAccountTest, ReadsOnlyServiceAccountKeys) {
    const GoogleServiceAccount account(TestRsaKey::serviceAccountJSON("play@example.iam", key->pkcs8PEM()));
    EXPECT_EQ(account.clientEmail, "play@example.iam");
    EXPECT_EQ(account.privateKeyPEM, key->pkcs8PEM());
    EXPECT_EQ(account.tokenURL, QUrl("https://oauth2.googleapis.com/token"))
        << "the file's token_uri is ignored";

    const char* refused[] = {
        R"({"type":"authorized_user","client_email":"a@b","private_key":"k"})",
        R"({"type":"Service_Account","client_email":"a@b","private_key":"k"})",
        R"({"type":"service_account","client_email":"a@b"})",
        R"({"type":"service_account","client_email":7,"private_key":"k"})",
        R"([{"type":"service_account","client_email":"a@b","private_key":"k"}])",
        "not json at all",
        "",
    };
    for (const char* json : refused) {
        SCOPED_TRACE(json);
        try {
            GoogleServiceAccount{QString::fromUtf8(json)};
            ADD_FAILURE() << "accepted";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.errorCase(), Failure::Case::notAServiceAccount);
            EXPECT_EQ(failure.text(), "That isn't a service account JSON key (type \"service_account\" with "
                                      "client_email and private_key).");
        }
    }
    EXPECT_NO_THROW(GoogleServiceAccount(R"({"type":"service_account","client_email":"","private_key":""})"));
}

TEST_F(GoogleServiceAccountTest, AssertionIsAnRS256JWTThatOpenSSLVerifies) {
    const qint64 whole = 1767225600;
    const auto now = QDateTime::fromMSecsSinceEpoch(whole * 1000 + 900, QTimeZone::utc());
    const QString scope = GoogleServiceAccount::androidPublisherScope();
    for (const QString& pem : {key->pkcs8PEM(), key->pkcs1PEM()}) {
        SCOPED_TRACE(pem.section(u'\n', 0, 0).toStdString());
        const GoogleServiceAccount account(TestRsaKey::serviceAccountJSON("play@example.iam", pem));
        const QString assertion = account.signedAssertion(scope, now);

        const QStringList parts = assertion.split(u'.');
        ASSERT_EQ(parts.size(), 3);
        EXPECT_FALSE(assertion.contains(u'=') || assertion.contains(u'+') || assertion.contains(u'/'));
        EXPECT_EQ(base64URLDecoded(parts[0]), R"({"alg":"RS256","typ":"JWT"})");
        EXPECT_EQ(
            base64URLDecoded(parts[1]),
            QStringLiteral(
                R"({"aud":"https://oauth2.googleapis.com/token","exp":%1,"iat":%2,)"
                R"("iss":"play@example.iam","scope":"https://www.googleapis.com/auth/androidpublisher"})")
                .arg(whole + 3600)
                .arg(whole)
                .toUtf8());
        EXPECT_TRUE(key->verifies((parts[0] + u'.' + parts[1]).toLatin1(), base64URLDecoded(parts[2])));
        EXPECT_FALSE(
            key->verifies((parts[0] + u'.' + parts[1] + u'x').toLatin1(), base64URLDecoded(parts[2])));
    }
}

TEST_F(GoogleServiceAccountTest, PEMLinesSplitAtEveryLineBreakButNothingElse) {
    const QString pem = key->pkcs8PEM();
    QString crlf = pem;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    QString separators = pem;
    separators.replace(u'\n', QChar(0x2028));
    QString blankLines = pem;
    blankLines.replace(u'\n', QStringLiteral("\n\n"));
    for (const QString& accepted : {crlf, separators, blankLines}) {
        EXPECT_EQ(keyFailure(accepted), std::nullopt);
    }

    QString trailingSpaces = pem;
    trailingSpaces.replace(u'\n', QStringLiteral("  \n"));
    QString tab = pem;
    tab.insert(pem.indexOf(u'\n') + 5, u'\t');
    const QString refused[] = {trailingSpaces, tab, QString(),
                               QStringLiteral("-----BEGIN PRIVATE KEY-----\n"), QStringLiteral("not a key")};
    for (const QString& pemText : refused) {
        SCOPED_TRACE(pemText.left(80).toStdString());
        EXPECT_EQ(keyFailure(pemText), Failure::Case::badPrivateKey);
    }
}

TEST_F(GoogleServiceAccountTest, PKCS8LengthFormsAndAttributes) {
    const QByteArray der = key->pkcs8DER();
    // A 2048-bit PrivateKeyInfo opens with 30 82 <two length bytes>.
    ASSERT_EQ(static_cast<quint8>(der[1]), 0x82);
    const QByteArray content = der.mid(4);
    const auto withOuterLength = [&content](const QByteArray& lengthBytes) {
        return QByteArray(1, 0x30) + lengthBytes + content;
    };
    const QByteArray twoBytes = der.mid(2, 2);
    QByteArray attributes = QByteArray::fromHex("a00c300a06032a0304310302012a");
    const qsizetype withAttributesLength = content.size() + attributes.size();
    const QByteArray lengthWithAttributes = QByteArray::fromHex("82") +
                                            QByteArray(1, char(withAttributesLength >> 8)) +
                                            QByteArray(1, char(withAttributesLength & 0xff));

    struct Case {
        const char* name;
        QByteArray der;
        bool accepted;
    };
    const Case cases[] = {
        {"as made", der, true},
        {"four length bytes", withOuterLength(QByteArray::fromHex("840000") + twoBytes), true},
        {"attributes after the key", QByteArray(1, 0x30) + lengthWithAttributes + content + attributes, true},
        {"bytes after the outer element", der + QByteArray::fromHex("0000"), true},
        {"indefinite length", withOuterLength(QByteArray::fromHex("80")) + QByteArray::fromHex("0000"),
         false},
        {"five length bytes", withOuterLength(QByteArray::fromHex("8500000000") + twoBytes), false},
        {"truncated", der.left(der.size() - 1), false},
        {"not a sequence", QByteArray(1, 0x31) + der.mid(1), false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto failure = keyFailure(pemOf(testCase.der));
        EXPECT_EQ(failure, testCase.accepted ? std::nullopt : std::optional(Failure::Case::badPrivateKey));
    }
}

TEST_F(GoogleServiceAccountTest, BlockHeaderDecidesWhetherToUnwrap) {
    const QByteArray pkcs8 = key->pkcs8DER();
    const QByteArray pkcs1 = unwrapPKCS8(pkcs8);
    EXPECT_EQ(keyFailure(pemOf(pkcs1, "RSA PRIVATE KEY")), std::nullopt);
    EXPECT_EQ(keyFailure(pemOf(pkcs1, "PRIVATE KEY")), Failure::Case::badPrivateKey);
}

TEST(DERElement, ReadsOneElementAndMovesTheCursor) {
    struct Case {
        const char* name;
        const char* hex;
        quint8 tag;
        const char* content; // hex; nullptr when refused
        qsizetype nextPosition;
    };
    const Case cases[] = {
        {"short form", "0203010203ff", 0x02, "010203", 5},
        {"one length byte", "048103aabbcc", 0x04, "aabbcc", 6},
        {"empty content", "0500", 0x05, "", 2},
        {"non-minimal length", "0482000101", 0x04, "01", 5},
        {"wrong tag", "0401aa", 0x02, nullptr, 0},
        {"no length byte", "04", 0x04, nullptr, 0},
        {"length past the end", "0403aabb", 0x04, nullptr, 0},
        {"length bytes missing", "0482", 0x04, nullptr, 0},
        {"empty input", "", 0x04, nullptr, 0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QByteArray bytes = QByteArray::fromHex(testCase.hex);
        DERCursor cursor{bytes};
        if (testCase.content == nullptr) {
            EXPECT_THROW(readDERElement(testCase.tag, cursor), Failure);
            continue;
        }
        EXPECT_EQ(readDERElement(testCase.tag, cursor).toHex(), testCase.content);
        EXPECT_EQ(cursor.position, testCase.nextPosition);
    }
}

TEST(JWTSegment, SortsKeysKeepsSlashesAndDropsPadding) {
    const nlohmann::json object = {{"b", "x/y"}, {"a", 1}};
    EXPECT_EQ(QByteArray::fromBase64(jwtSegment(object).toLatin1(), QByteArray::Base64UrlEncoding),
              R"({"a":1,"b":"x/y"})");
}

} // namespace
