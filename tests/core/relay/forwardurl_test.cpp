#include "core/relay/forwardurl.h"

#include <gtest/gtest.h>

namespace {

const QString useFullURL =
    QStringLiteral("Use a full https:// URL, like https://api.example.com/apple/notifications.");
const QString pennyloftURL =
    QStringLiteral("That's a Pennyloft URL. Enter the URL your own server used before.");
const QUrl relay(QStringLiteral("https://relay.pennyloft.app/"));

TEST(ForwardURL, ValidatesEnteredURLs) {
    struct Case {
        const char* entry;
        QUrl relayBase;
        std::optional<QString> accepted;
        QString problem;
    } cases[] = {
        {" \n\t ", relay, std::nullopt, {}},
        {"  https://api.example.com/apple/notifications \n",
         relay,
         QStringLiteral("https://api.example.com/apple/notifications"),
         {}},
        {"HTTPS://api.example.com/apple", relay, QStringLiteral("https://api.example.com/apple"), {}},
        {"https://eu.relay.pennyloft.app/apple",
         relay,
         QStringLiteral("https://eu.relay.pennyloft.app/apple"),
         {}},
        {"https://relay.pennyloft.app/apple",
         QUrl(QStringLiteral("file:///tmp")),
         QStringLiteral("https://relay.pennyloft.app/apple"),
         {}},
        {"http://api.example.com/apple", relay, std::nullopt, useFullURL},
        {"api.example.com/apple/notifications", relay, std::nullopt, useFullURL},
        {"https:///apple", relay, std::nullopt, useFullURL},
        {"https://user@api.example.com/apple", relay, std::nullopt, useFullURL},
        {"https://user:secret@api.example.com/apple", relay, std::nullopt, useFullURL},
        {"https://:secret@api.example.com/apple", relay, std::nullopt, useFullURL},
        {"https://exa mple.com/apple", relay, std::nullopt, useFullURL},
        {"https://RELAY.Pennyloft.APP/apple", relay, std::nullopt, pennyloftURL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        try {
            const std::optional<QUrl> url =
                ForwardURL::validateForwardURL(QString::fromUtf8(c.entry), c.relayBase);
            EXPECT_TRUE(c.problem.isEmpty()) << "accepted";
            EXPECT_EQ(url ? std::optional<QString>(url->toString()) : std::nullopt, c.accepted);
        } catch (const ForwardURL::Problem& problem) {
            EXPECT_EQ(problem.message(), c.problem);
            EXPECT_EQ(problem.text(), c.problem);
        }
    }
}

} // namespace
