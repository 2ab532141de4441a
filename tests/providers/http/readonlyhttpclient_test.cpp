/*
 * Exercises the read-only HTTP gate in memory: requests are built, handed to validateRequest and
 * judged by the refusal text they produce, and nothing here sends them. One helper builds the
 * request and another turns a thrown violation into a string, so a table row can hold a pass or a
 * refusal in the same column. The tests move from method, scheme, host and path to headers,
 * streams and the body rules for token, opaque and GraphQL endpoints. The last two tests check the
 * GraphQL comment stripper and the JWT-bearer body form on their own, without a client.
 */
#include "providers/http/readonlyhttpclient.h"

#include "providers/http/graphqlcomments.h"
#include "providers/http/jwtbearergrant.h"
#include "providers/http/readonlyviolation.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

const QString tokenURL = QStringLiteral("https://oauth2.googleapis.com/token");
// Initialised before main runs, so jwtBearerGrantBody must not depend on non-local objects of
// another translation unit, whose initialisation order is not fixed.
const QByteArray grantBody = jwtBearerGrantBody(u"eyJhbGciOiJSUzI1NiJ9.e30.c2ln");

// A missing body (nullopt) and an empty one (a default QByteArray) are different inputs, and the
// tables below use both. Fields not set here, such as headers and bodyStream, keep their defaults.
HttpRequest request(const char* method, const QString& url, std::optional<QByteArray> body = std::nullopt) {
    HttpRequest r;
    r.method = QString::fromUtf8(method);
    r.url = QUrl(url);
    r.body = std::move(body);
    return r;
}

// The refusal's reason, or "" when the request passes.
QString verdict(const ReadOnlyHTTPClient& client, const HttpRequest& r) {
    // Just ReadOnlyViolation is turned into text. Another exception type escapes and fails the
    // test, so it can't be mistaken for a refusal.
    try {
        client.validateRequest(r);
        // This is a null QString, while the tables expect an empty one built from "". The
        // comparison still holds because Qt treats null and empty strings as equal.
        return {};
    } catch (const ReadOnlyViolation& violation) {
        return violation.reason();
    }
}

struct GateCase {
    const char* name;
    HttpRequest request;
    const char* reason; // "" passes
};

TEST(ReadOnlyHTTPClient, GateTable) {
    // The single rule covers the token endpoint. The GET rows use a different host and still pass,
    // so reading needs no rule.
    const ReadOnlyHTTPClient google({ReadOnlyPOSTRule::googleOAuthToken()});
    const QString api = QStringLiteral("https://api.stripe.com/v1/events");
    // Where a request breaks several rules, the row also pins which reason is reported: an empty
    // URL has no https scheme either, yet must give "missing URL". The path has to match exactly,
    // so "/token/", "/tokens" and "/token%2F" all miss. Port 443 written out equals the https
    // default and passes, while 8443 or a bare "?" takes the request off the list. A bad body at
    // the right endpoint gets the body's reason, not the endpoint's.
    const GateCase cases[] = {
        {"lower-case get", request("get", api), ""},
        {"no method reads as GET", request("", api), ""},
        {"GET with an empty body", request("GET", api, QByteArray()), ""},
        {"GET with one byte", request("GET", api, QByteArray("x")), "GET with a body is not allowed"},
        {"plain http GET", request("GET", "http://api.stripe.com/v1/events"), "only https is allowed"},
        {"plain http POST", request("POST", "http://oauth2.googleapis.com/token", grantBody),
         "only https is allowed"},
        {"upper-case scheme", request("GET", "HTTPS://api.stripe.com/v1/events"), ""},
        {"no scheme", request("GET", "api.stripe.com/v1/events"), "only https is allowed"},
        {"no URL", request("GET", ""), "missing URL"},
        {"token POST", request("POST", tokenURL, grantBody), ""},
        {"token host in upper case", request("POST", "https://OAUTH2.googleapis.com/token", grantBody), ""},
        {"token path with a slash", request("POST", tokenURL + "/", grantBody),
         "POST to a non-allowlisted endpoint"},
        {"token path with a letter", request("POST", tokenURL + "s", grantBody),
         "POST to a non-allowlisted endpoint"},
        {"token path with an encoded slash", request("POST", tokenURL + "%2F", grantBody),
         "POST to a non-allowlisted endpoint"},
        {"other host", request("POST", "https://evil.example/token", grantBody),
         "POST to a non-allowlisted endpoint"},
        {"POST without a body", request("POST", tokenURL), "token request body is not a JWT-bearer grant"},
        {"POST with a scope too", request("POST", tokenURL, grantBody + "&scope=x"),
         "token request body is not a JWT-bearer grant"},
        {"POST with an empty assertion",
         request("POST", tokenURL,
                 "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Ajwt-bearer&assertion="),
         "token request body is not a JWT-bearer grant"},
        {"token POST on port 443 written out",
         request("POST", "https://oauth2.googleapis.com:443/token", grantBody), ""},
        {"token POST on port 8443", request("POST", "https://oauth2.googleapis.com:8443/token", grantBody),
         "POST to a non-allowlisted endpoint"},
        {"token POST with a query", request("POST", tokenURL + "?alt=x", grantBody),
         "POST to a non-allowlisted endpoint"},
        {"token POST with an empty query", request("POST", tokenURL + "?", grantBody),
         "POST to a non-allowlisted endpoint"},
        {"PUT", request("PUT", api), "method not allowed"},
        {"PATCH", request("patch", api), "method not allowed"},
        {"DELETE", request("DELETE", api), "method not allowed"},
        {"HEAD", request("HEAD", api), "method not allowed"},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verdict(google, c.request), QString::fromUtf8(c.reason));
    }
    // The same token POST passes in the table above, so this shows that the permission comes from
    // the rule and isn't built into the client.
    EXPECT_EQ(verdict(ReadOnlyHTTPClient(), request("POST", tokenURL, grantBody)),
              u"POST to a non-allowlisted endpoint");
}

TEST(ReadOnlyHTTPClient, MethodOverrideHeadersAreRefused) {
    const ReadOnlyHTTPClient google({ReadOnlyPOSTRule::googleOAuthToken()});
    // HTTP header names are case-insensitive, hence the mix of capitalised and lower-case
    // spellings.
    for (const char* name : {"X-HTTP-Method-Override", "x-http-method", "X-Method-Override"}) {
        SCOPED_TRACE(name);
        for (const char* method : {"POST", "GET"}) {
            // Without the extra header both requests would pass: the POST is a valid grant, and a
            // GET with an empty body is accepted. The refusal can therefore come only from the
            // header. The string_view makes == compare the text, where two char pointers would
            // compare addresses.
            HttpRequest r =
                request(method, tokenURL, method == std::string_view("POST") ? grantBody : QByteArray());
            r.headers.insert(QString::fromLatin1(name), QStringLiteral("DELETE"));
            EXPECT_EQ(verdict(google, r), u"method-override headers are not allowed");
        }
    }
}

TEST(ReadOnlyHTTPClient, HeadersAreSingleWellFormedFields) {
    const ReadOnlyHTTPClient google({ReadOnlyPOSTRule::googleOAuthToken()});
    const QString lineBreak = "line breaks and NUL are not allowed in headers";
    const QString notToken = "header name is not a token";
    // Built from a QChar because a NUL inside a plain literal would end the string when it is
    // converted to QString.
    const QString nul(QChar(u'\0'));
    struct Case {
        const char* name;
        QString header;
        QString value;
        QString reason; // empty: passes
    };
    // The line-break and NUL check is reported ahead of the token check: "X-Key" followed by CR LF
    // is no valid token either, but must give the line-break reason. A blank or tab is fine in a
    // value and refused in a name, so the padded override name fails as a non-token instead of
    // being trimmed. The second row holds the punctuation HTTP allows in a token, with sample
    // letters and digits.
    const Case cases[] = {
        {"plain bearer key", "Authorization", "Bearer rk_live_51Habc", {}},
        {"every token character", "A-z_0.9!#$%&'*+^`|~", "v", {}},
        {"empty value", "Paddle-Version", "", {}},
        {"value with blanks and tabs", "User-Agent", "Pennyloft 1.0\t(Linux)", {}},
        {"CR LF in a value", "Authorization", "Bearer sk_x\r\nX-HTTP-Method-Override: DELETE", lineBreak},
        {"LF alone in a value", "Authorization", "Bearer sk_x\nX-HTTP-Method: DELETE", lineBreak},
        {"CR alone in a value", "Authorization", "Bearer sk_x\rX-HTTP-Method: DELETE", lineBreak},
        {"NUL in a value", "Authorization", "Bearer sk_x" + nul + "DELETE", lineBreak},
        {"CR LF in a name", "X-Key\r\nX-HTTP-Method-Override", "DELETE", lineBreak},
        {"LF in a name", "X-Key\nX-HTTP-Method", "DELETE", lineBreak},
        {"NUL in a name", "X-Key" + nul, "v", lineBreak},
        {"empty name", "", "v", notToken},
        {"blank in a name", "X Key", "v", notToken},
        {"colon in a name", "X-Key:", "v", notToken},
        {"padded override name", " X-HTTP-Method-Override ", "DELETE", notToken},
        {"tab in a name", "X-Key\t", "v", notToken},
        {"non-ASCII name", QString::fromUtf8("X-Schl\xC3\xBCssel"), "v", notToken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* method : {"GET", "POST"}) {
            SCOPED_TRACE(method);
            const bool post = method == std::string_view("POST");
            // Both base requests are acceptable by themselves, so a row's result depends on its
            // header alone and must be the same for GET and POST.
            HttpRequest r = request(method, post ? tokenURL : "https://api.stripe.com/v1/events",
                                    post ? grantBody : QByteArray());
            r.headers.insert(c.header, c.value);
            EXPECT_EQ(verdict(google, r), c.reason);
        }
    }
}

TEST(ReadOnlyHTTPClient, ViolationNamesTheUpperCasedMethodAndURL) {
    try {
        // The method goes in as lower-case "delete" and has to come out in capitals, in method()
        // as well as in the message.
        ReadOnlyHTTPClient().validateRequest(request("delete", "https://api.stripe.com/v1/customers/cus_1"));
        // FAIL returns from the test at once, so the second half doesn't run if this request gets
        // through.
        FAIL() << "not refused";
    } catch (const ReadOnlyViolation& violation) {
        EXPECT_EQ(violation.method(), u"DELETE");
        EXPECT_EQ(violation.text(),
                  u"Blocked DELETE https://api.stripe.com/v1/customers/cus_1: method not allowed");
    }
    try {
        ReadOnlyHTTPClient().validateRequest(request("GET", ""));
        FAIL() << "not refused";
    } catch (const ReadOnlyViolation& violation) {
        // An empty URL still needs something readable in the message, so a nil placeholder stands
        // in its place.
        EXPECT_EQ(violation.text(), u"Blocked GET <nil>: missing URL");
    }
}

TEST(ReadOnlyHTTPClient, StreamedBodiesAreRefused) {
    HttpRequest r = request("GET", "https://api.stripe.com/v1/events");
    QBuffer stream;
    // The buffer is never opened and holds no data, so a non-null pointer alone is enough for the
    // refusal. The body field stays unset; without the stream this GET would pass.
    r.bodyStream = &stream;
    EXPECT_EQ(verdict(ReadOnlyHTTPClient(), r), u"streamed bodies are not allowed");
}

TEST(ReadOnlyHTTPClient, PrefixRulesAndOpaqueBodies) {
    // A trailing "*" makes the path a prefix and the rest must match as written: "/search/" passes
    // with nothing after it, "/search/a/b" passes across a further slash, and "/search" fails
    // because it lacks the slash. An opaque body isn't inspected, so "{}", "x" and no body at all
    // go through.
    const ReadOnlyHTTPClient client(
        {{"api.example.com", "/search/*", ReadOnlyPOSTRule::BodyKind::opaqueReadOnly},
         {"api.example.com", "/exact", ReadOnlyPOSTRule::BodyKind::opaqueReadOnly}});
    EXPECT_EQ(verdict(client, request("POST", "https://api.example.com/search/", QByteArray("{}"))), u"");
    EXPECT_EQ(verdict(client, request("POST", "https://api.example.com/search/a/b", QByteArray("x"))), u"");
    EXPECT_EQ(verdict(client, request("POST", "https://api.example.com/search", QByteArray("x"))),
              u"POST to a non-allowlisted endpoint");
    EXPECT_EQ(verdict(client, request("POST", "https://api.example.com/exact")), u"");
}

TEST(ReadOnlyHTTPClient, GraphQLBodies) {
    const ReadOnlyHTTPClient client(
        {{"api.example.com", "/graphql", ReadOnlyPOSTRule::BodyKind::graphQLQuery}});
    const QString url = QStringLiteral("https://api.example.com/graphql");
    // The word is looked for in any case and at any position once comments are gone, so a string
    // argument or a field such as listMUTATIONS is refused too. This errs towards refusing
    // harmless queries. A batch is judged item by item, and one bad item refuses the whole. A
    // blank query is refused when persistedQuery is present, since the text that would run isn't
    // in the request, but an empty query without extensions passes.
    const struct {
        const char* name;
        // In these raw literals \n is a JSON escape that becomes a real line break after parsing.
        // It ends the comment in "# note\nmutation", which leaves the word visible to the check.
        std::optional<QByteArray> body;
        const char* reason;
    } cases[] = {
        {"a query", R"({"query":"{ orders { id } }"})", ""},
        {"no body", std::nullopt, "empty GraphQL body"},
        {"empty body", QByteArray(), "empty GraphQL body"},
        {"not JSON", "query { x }", "GraphQL body is not JSON"},
        {"empty batch", "[]", "empty GraphQL batch"},
        {"no query member", R"({"variables":{}})", "GraphQL body has no query string"},
        {"query not a text", R"({"query":5})", "GraphQL body has no query string"},
        {"a top-level text", R"("query")", "GraphQL body has no query string"},
        {"the word only in a comment", R"({"query":"{ orders { id } } # no mutation here\n"})", ""},
        {"a comment hiding nothing on the next line", R"({"query":"# note\nmutation { x }"})",
         "GraphQL mutation is not allowed"},
        {"the word inside a string", R"({"query":"{ search(q: \"mutation\") { id } }"})",
         "GraphQL mutation is not allowed"},
        {"a # inside a string starts no comment", R"({"query":"{ a(q: \"#\") mutation { x } }"})",
         "GraphQL mutation is not allowed"},
        {"inside a longer word, any case", R"({"query":"{ listMUTATIONS { id } }"})",
         "GraphQL mutation is not allowed"},
        {"second of a batch mutates", R"([{"query":"{ a }"},{"query":"mutation { b }"}])",
         "GraphQL mutation is not allowed"},
        {"persisted query", R"({"query":"  \n ","extensions":{"persistedQuery":{}}})",
         "persisted queries are not allowed"},
        {"empty query without extensions", R"({"query":""})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verdict(client, request("POST", url, c.body)), QString::fromUtf8(c.reason));
    }
}

TEST(StripGraphQLComments, KeepsStringsAndLineBreaks) {
    // A comment is replaced by one blank and its line break is kept: "a # comment" becomes "a" and
    // two blanks, the original one and the replacement. A CR LF survives whole.
    const struct {
        QString query;
        // A # inside a string is text. An ordinary string left open ends at the line break, so a #
        // on the next line starts a comment again. In a block string neither two quotes nor an
        // escaped triple quote closes it, and an unterminated block runs to the end with its #
        // kept.
        QString stripped;
    } cases[] = {
        {"a # comment\nb", "a  \nb"},
        {"a #x\r\nb", "a  \r\nb"},
        {"a # to the end", "a  "},
        {R"(f(q: "# not a comment") # gone)", R"(f(q: "# not a comment")  )"},
        {R"(f(q: "esc \" # still string") #c)", R"(f(q: "esc \" # still string")  )"},
        {"\"open # line\n# c\nx", "\"open # line\n \nx"},
        {R"(""" block # "" \""" # kept """ # c)", R"(""" block # "" \""" # kept """  )"},
        {R"(""" unterminated # kept)", R"(""" unterminated # kept)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(stripGraphQLComments(c.query), c.stripped);
    }
}

TEST(JWTBearerGrant, BodyForm) {
    // The characters . _ - ~ stay as they are, while + / = are percent-encoded. A bare + would be
    // read as a blank in a form body.
    EXPECT_EQ(
        jwtBearerGrantBody(u"a.b_c-d~e+f/g="),
        "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Ajwt-bearer&assertion=a.b_c-d~e%2Bf%2Fg%3D");
    // Order doesn't matter and the colons may be encoded or bare, but grant_type and assertion
    // must each occur exactly once, and the assertion needs a value. A raw blank or a broken
    // escape such as %zz makes the body invalid.
    const struct {
        QByteArray body;
        bool grant;
    } cases[] = {
        {grantBody, true},
        {"assertion=x&grant_type=urn:ietf:params:oauth:grant-type:jwt-bearer", true},
        {"grant_type=urn:ietf:params:oauth:grant-type:jwt-bearer", false},
        {"grant_type=urn:ietf:params:oauth:grant-type:jwt-bearer&assertion", false},
        {"grant_type=client_credentials&assertion=x", false},
        {"grant_type=urn:ietf:params:oauth:grant-type:jwt-bearer&grant_type=x", false},
        {"grant_type=urn:ietf:params:oauth:grant-type:jwt-bearer&assertion=x&assertion=y", false},
        {"grant_type=urn:ietf:params:oauth:grant-type:jwt-bearer&assertion=a b", false},
        {"grant_type=urn:ietf:params:oauth:grant-type:jwt-bearer&assertion=%zz", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        EXPECT_EQ(isJWTBearerGrantBody(c.body), c.grant);
    }
}

} // namespace
