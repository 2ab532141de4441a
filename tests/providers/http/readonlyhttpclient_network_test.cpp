#include "providers/http/readonlyhttpclient.h"

#include "providers/http/jwtbearergrant.h"
#include "providers/http/networkerror.h"
#include "providers/http/readonlyviolation.h"
#include "support/fakeproviderapi.h"
#include "support/loopbacktransport.h"
#include "support/waitfortask.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const QMap<QString, QString> credential{{"Authorization", "Bearer rk_live_secret"}};

HttpResponse fetch(const ReadOnlyHTTPClient& client, const QUrl& url) {
    return waitForTask(client.get(url, credential));
}

FakeProviderAPI::Response redirectTo(const QString& location, int status = 302) {
    return {status, {}, {{"Location", location.toUtf8()}}};
}

TEST(ReadOnlyHTTPClientNetwork, GetsOverHttpsWithHeadersAndAnyStatus) {
    FakeProviderAPI api;
    api.respondJSON("/v1/events", R"({"data":[]})");
    api.respondJSON("/v1/events?limit=1", R"({"data":[1]})");
    const ReadOnlyHTTPClient client;

    const HttpResponse page = fetch(client, api.url("/v1/events?limit=1"));
    EXPECT_EQ(page.statusCode, 200);
    EXPECT_EQ(page.body, R"({"data":[1]})");
    EXPECT_EQ(page.header("content-type"), "application/json");
    ASSERT_EQ(api.requests().size(), 1);
    EXPECT_EQ(api.requests()[0].method, "GET");
    EXPECT_EQ(api.requests()[0].query, u"limit=1");
    EXPECT_EQ(api.requests()[0].header("authorization"), "Bearer rk_live_secret");

    EXPECT_EQ(fetch(client, api.url("/v1/events?limit=2")).body, R"({"data":[]})");
    EXPECT_EQ(fetch(client, api.url("/missing")).statusCode, 404);
}

TEST(ReadOnlyHTTPClientNetwork, RedirectToPlainHttpIsNotFollowed) {
    FakeProviderAPI api;
    FakeProviderAPI plain(FakeProviderAPI::Scheme::http);
    plain.respondJSON("/landing", "{}");
    api.respond("/start", redirectTo(plain.url("/landing").toString()));

    const HttpResponse answer = fetch(ReadOnlyHTTPClient(), api.url("/start"));
    EXPECT_EQ(answer.statusCode, 302);
    EXPECT_TRUE(plain.requests().isEmpty());
}

TEST(ReadOnlyHTTPClientNetwork, RedirectToAnotherHostNeverSeesTheCredential) {
    FakeProviderAPI api;
    FakeProviderAPI other;
    other.respondJSON("/collect", "{}");
    // Same machine, but "localhost" is another host name than "127.0.0.1".
    api.respond("/start", redirectTo(other.url("/collect", "localhost").toString(), 307));
    api.respond("/same-port", redirectTo(api.url("/v1/ok", "localhost").toString(), 301));

    EXPECT_EQ(fetch(ReadOnlyHTTPClient(), api.url("/start")).statusCode, 307);
    EXPECT_EQ(fetch(ReadOnlyHTTPClient(), api.url("/same-port")).statusCode, 301);
    EXPECT_TRUE(other.requests().isEmpty());
    EXPECT_EQ(api.requests().size(), 2);
}

TEST(ReadOnlyHTTPClientNetwork, SameHostRedirectsAreFollowedUpToTheCap) {
    FakeProviderAPI api;
    api.respond("/v1/old", redirectTo("/v1/new", 308));
    api.respondJSON("/v1/new", R"({"ok":true})");
    api.respond("/loop", redirectTo("/loop"));

    const HttpResponse followed = fetch(ReadOnlyHTTPClient(), api.url("/v1/old"));
    EXPECT_EQ(followed.statusCode, 200);
    EXPECT_EQ(followed.body, R"({"ok":true})");
    ASSERT_EQ(api.requests().size(), 2);
    EXPECT_EQ(api.requests()[1].path, u"/v1/new");
    EXPECT_EQ(api.requests()[1].header("Authorization"), "Bearer rk_live_secret");

    EXPECT_EQ(fetch(ReadOnlyHTTPClient(), api.url("/loop")).statusCode, 302);
    EXPECT_EQ(api.requests().size(), 2 + 1 + ReadOnlyHTTPClient::maximumRedirects);
}

TEST(ReadOnlyHTTPClientNetwork, RedirectedTokenPostIsCheckedAgain) {
    FakeProviderAPI api;
    // Through the loopback transport the client believes it talks to Google's token endpoint.
    const ReadOnlyHTTPClient client({ReadOnlyPOSTRule::googleOAuthToken()},
                                    std::make_shared<LoopbackTransport>(api.baseURL()));
    api.respondJSON("/token", R"({"access_token":"ya29.x","expires_in":3599})");
    const QUrl tokenURL("https://oauth2.googleapis.com/token");

    const HttpResponse granted = waitForTask(client.postJWTBearerToken(tokenURL, "a.b.c"));
    EXPECT_EQ(granted.statusCode, 200);
    ASSERT_EQ(api.requests().size(), 1);
    EXPECT_EQ(api.requests()[0].method, "POST");
    EXPECT_EQ(api.requests()[0].body, jwtBearerGrantBody(u"a.b.c"));
    EXPECT_EQ(api.requests()[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(api.requests()[0].header("X-Forwarded-Host"), "oauth2.googleapis.com");

    // A 307 keeps the POST, which the allow-list does not hold for this path; a 303 turns it into a GET.
    api.respond("/token", redirectTo("/token/elsewhere", 307));
    EXPECT_EQ(waitForTask(client.postJWTBearerToken(tokenURL, "a.b.c")).statusCode, 307);
    api.respond("/token", redirectTo("/token/result", 303));
    api.respondJSON("/token/result", "{}");
    EXPECT_EQ(waitForTask(client.postJWTBearerToken(tokenURL, "a.b.c")).statusCode, 200);
    ASSERT_EQ(api.requests().size(), 4);
    EXPECT_EQ(api.requests()[3].method, "GET");
    EXPECT_TRUE(api.requests()[3].body.isEmpty());
    EXPECT_EQ(api.requests()[3].header("Content-Type"), std::nullopt);
}

TEST(ReadOnlyHTTPClientNetwork, RefusedRequestsSendNothing) {
    FakeProviderAPI plain(FakeProviderAPI::Scheme::http);
    EXPECT_THROW(fetch(ReadOnlyHTTPClient(), plain.url("/v1/events")), ReadOnlyViolation);
    HttpRequest remove;
    remove.method = QStringLiteral("DELETE");
    remove.url = plain.url("/v1/customers/cus_1");
    EXPECT_THROW(waitForTask(ReadOnlyHTTPClient().send(remove)), ReadOnlyViolation);
    EXPECT_TRUE(plain.requests().isEmpty());

    // A crafted key that would add a field of its own never reaches the wire.
    FakeProviderAPI api;
    api.respondJSON("/v1/events", "{}");
    EXPECT_THROW(waitForTask(ReadOnlyHTTPClient().get(
                     api.url("/v1/events"),
                     {{"Authorization", "Bearer sk_live_x\r\nX-HTTP-Method-Override: DELETE"}})),
                 ReadOnlyViolation);
    EXPECT_TRUE(api.requests().isEmpty());
}

TEST(ReadOnlyHTTPClientNetwork, TransportFailuresSurfaceAsNetworkErrors) {
    QUrl closed;
    {
        FakeProviderAPI gone;
        closed = gone.url("/v1/events");
    }
    try {
        fetch(ReadOnlyHTTPClient(), closed);
        FAIL() << "no error";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.errorCase(), NetworkError::Case::cannotConnect);
    }
}

// What get and postJWTBearerToken hand to the session, seen without a network.
class RecordingTransport : public HttpTransport {
public:
    QCoro::Task<HttpResponse> perform(HttpRequest request) const override {
        sent->append(request);
        co_return HttpResponse{204, {}, {}, request.url};
    }
    std::shared_ptr<QList<HttpRequest>> sent = std::make_shared<QList<HttpRequest>>();
};

TEST(ReadOnlyHTTPClientNetwork, RequestsCarryTheirTimeoutAndHeaders) {
    const auto transport = std::make_shared<RecordingTransport>();
    const ReadOnlyHTTPClient client({ReadOnlyPOSTRule::googleOAuthToken()}, transport);
    waitForTask(client.get(QUrl("https://api.paddle.com/transactions"), {{"Paddle-Version", "1"}}));
    waitForTask(client.postJWTBearerToken(QUrl("https://oauth2.googleapis.com/token"), "x"));
    ASSERT_EQ(transport->sent->size(), 2);
    const HttpRequest& get = transport->sent->at(0);
    EXPECT_EQ(get.method, u"GET");
    EXPECT_EQ(get.headers, (QMap<QString, QString>{{"Paddle-Version", "1"}}));
    EXPECT_EQ(get.timeout, std::chrono::seconds(60));
    EXPECT_EQ(transport->sent->at(1).timeout, std::chrono::seconds(60));
}

} // namespace
