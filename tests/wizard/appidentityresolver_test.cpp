/*
 * Checks how AppIdentityResolver turns an App Store lookup, a Google Play page or a website into a
 * name, an icon and a platform. Each test scripts a FakeProviderAPI path by path, passes the
 * resolver a session pointing at it and waits for the returned task. The two fetch functions
 * beneath the resolvers are also called directly, to test limits on size, redirects, schemes and
 * time. Unreadable lookups and missing websites end in exceptions, whereas the Google Play
 * resolver falls back to an identity with just platform and link.
 */
#include "providers/http/networkerror.h"
#include "stalledserver.h"
#include "support/fakeproviderapi.h"
#include "support/waitfortask.h"
#include "wizard/appidentityresolver.h"
#include "wizard/identityfetcherror.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A PNG of more than 64 bytes: noise does not compress.
QByteArray iconBytes() {
    QImage image(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y) {
        // Computed and not random, so every call gives the same picture. Pixel (1, 1), for
        // instance, has red 48, green 5 and blue 200.
        for (int x = 0; x < 32; ++x)
            image.setPixelColor(x, y, QColor((x * 37 + y * 11) % 256, (x * 5) % 256, 200));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

FakeProviderAPI::Response html(const QByteArray& body, int status = 200) {
    return {status, body, {{"Content-Type", "text/html; charset=utf-8"}}};
}

FakeProviderAPI::Response image(const QByteArray& body, int status = 200) {
    return {status, body, {{"Content-Type", "image/png"}}};
}

FakeProviderAPI::Response redirect(const QByteArray& location, int status = 302) {
    return {status, {}, {{"Location", location}}};
}

class AppIdentityResolverTest : public testing::Test {
protected:
    // Sends App Store lookups to the fake server. The session is returned by value, so a test can
    // change the deadline on its own copy.
    IdentitySession session() {
        return IdentitySession{network, IdentityHosts{.lookupOrigin = server.baseURL().toString()}, 10s};
    }
    QUrl at(const QString& path) { return server.url(path); }
    // Counts the requests for one path, which lets a test show that an address was never asked
    // for.
    int requestsFor(const QString& path) const {
        int count = 0;
        for (const auto& request : server.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    QNetworkAccessManager network;
    FakeProviderAPI server;
};

TEST_F(AppIdentityResolverTest, LooksUpTheFirstResultAndItsArtwork) {
    const QByteArray icon = iconBytes();
    server.respond("/art/512.png", image(icon));
    // Two results with different kinds: only the first may count. Its kind, mac-software, is what
    // makes the platform macOS.
    server.respondJSON("/lookup?id=123456", QStringLiteral(R"({"resultCount":2,"results":[
                           {"trackName":"Tally","artworkUrl512":"%1","kind":"mac-software"},
                           {"trackName":"Other","kind":"software"}]})")
                                                .arg(at("/art/512.png").toString())
                                                .toUtf8());
    const QUrl link(QStringLiteral("https://apps.apple.com/app/tally/id123456"));
    const ResolvedIdentity found =
        waitForTask(AppIdentityResolver::lookupAppStore("123456", link, session()));
    EXPECT_EQ(found, (ResolvedIdentity{QStringLiteral("Tally"), icon, at("/art/512.png"), AppPlatform::macOS,
                                       link}));
    EXPECT_EQ(server.requests().first().method, "GET");
}

TEST_F(AppIdentityResolverTest, LookupCases) {
    struct Case {
        const char* name;
        QByteArray reply;
        std::optional<QString> expectedName;
        AppPlatform platform;
    };
    // None of these is an error. An empty result list leaves just the link and the default
    // platform, iOS, which also stands in for a missing kind. The artwork address has an unclosed
    // bracket and is no valid URL, so the icon is dropped while the name stays.
    const QList<Case> cases = {
        {"no results", R"({"results":[]})", std::nullopt, AppPlatform::iOS},
        {"kind missing", R"({"results":[{"trackName":"Focus"}]})", QStringLiteral("Focus"), AppPlatform::iOS},
        {"artwork not a URL", R"({"results":[{"trackName":"A","artworkUrl512":"http://[x"}]})",
         QStringLiteral("A"), AppPlatform::iOS},
    };
    const QUrl link(QStringLiteral("https://apps.apple.com/app/id11111"));
    for (const Case& c : cases) {
        // The path is the same on each pass, so this reply takes the place of the one before.
        server.respondJSON("/lookup?id=11111", c.reply);
        const ResolvedIdentity found =
            waitForTask(AppIdentityResolver::lookupAppStore("11111", link, session()));
        EXPECT_EQ(found.name, c.expectedName) << c.name;
        EXPECT_EQ(found.platform, c.platform) << c.name;
        EXPECT_FALSE(found.iconData) << c.name;
        EXPECT_FALSE(found.iconSourceURL) << c.name;
        EXPECT_EQ(found.url, link) << c.name;
    }
}

TEST_F(AppIdentityResolverTest, ALookupThatCannotBeReadFails) {
    // Valid JSON is not enough: the results list has to be there, and a name has to be text. An
    // empty list, by contrast, is a valid answer, as LookupCases shows.
    for (const QByteArray& reply : {QByteArray("{}"), QByteArray("[1]"), QByteArray("not json"),
                                    QByteArray(R"({"results":[{"trackName":7}]})")}) {
        server.respondJSON("/lookup?id=22222", reply);
        EXPECT_THROW(waitForTask(AppIdentityResolver::lookupAppStore("22222", QUrl("https://apps.apple.com/"),
                                                                     session())),
                     IdentityFetchError)
            << reply.constData();
    }
    server.respondJSON("/lookup?id=33333", QByteArray(1'000'001, ' '));
    EXPECT_THROW(
        waitForTask(AppIdentityResolver::lookupAppStore("33333", QUrl("https://apps.apple.com/"), session())),
        IdentityFetchError);
}

TEST_F(AppIdentityResolverTest, ReadsAGooglePlayPage) {
    const QByteArray icon = iconBytes();
    server.respond("/icon.png", image(icon));
    // The og:title wins over the title element, and the store's suffix is removed even when it
    // occurs twice, which leaves "Tally". The image address is relative and has to be resolved
    // against the page.
    server.respond(
        "/store/apps/details",
        html("<title>Ignored</title><meta property=\"og:title\" content=\"Tally - Apps on Google Play "
             "- Apps on Google Play\"><meta property=\"og:image\" content=\"/icon.png\">"));
    const QUrl link = at("/store/apps/details?id=com.tally");
    const ResolvedIdentity found = waitForTask(AppIdentityResolver::resolveGooglePlay(link, session()));
    EXPECT_EQ(found,
              (ResolvedIdentity{QStringLiteral("Tally"), icon, at("/icon.png"), AppPlatform::android, link}));

    // Unlike a website, a Google Play page does not lend its title element as the name.
    server.respond("/store/apps/details", html("<title>Only a title</title>"));
    const ResolvedIdentity bare = waitForTask(AppIdentityResolver::resolveGooglePlay(link, session()));
    EXPECT_EQ(bare, (ResolvedIdentity{.platform = AppPlatform::android, .url = link}));

    // A server error gives the same bare identity and no exception, as the platform and the link
    // are known without the page.
    server.respond("/store/apps/details", html({}, 500));
    EXPECT_EQ(waitForTask(AppIdentityResolver::resolveGooglePlay(link, session())), bare);
}

TEST_F(AppIdentityResolverTest, AWebsiteTakesTheFirstIconThatDownloads) {
    const QByteArray icon = iconBytes();
    // The candidates differ in what they answer: a 404, 21 bytes of text, a real icon under status
    // 203, and a real icon under status 200. The last of these, card.png, is the one expected.
    server.respond("/touch.png", image({}, 404));
    server.respond("/small.png", image("tiny but not an image"));
    server.respond("/big.png", image(icon, 203));
    server.respond("/card.png", image(icon));
    server.respond("/favicon.ico", image(icon));
    server.respond("/site/home", html("<title>Home</title>"
                                      "<link rel=apple-touch-icon href=/touch.png>"
                                      "<link rel=icon sizes=16x16 href=/small.png>"
                                      "<link rel=icon sizes=64x64 href=/big.png>"
                                      "<meta property=og:image content=/card.png>"));
    const QUrl link = at("/site/home");
    const ResolvedIdentity found = waitForTask(AppIdentityResolver::resolveWebsite(link, session()));
    EXPECT_EQ(found,
              (ResolvedIdentity{QStringLiteral("Home"), icon, at("/card.png"), AppPlatform::web, link}));
    // The favicon would have worked as well, but it must not be requested once another candidate
    // has delivered.
    EXPECT_EQ(requestsFor("/favicon.ico"), 0);
    EXPECT_EQ(server.requests().first().header("Accept"), "text/html,application/xhtml+xml");
}

TEST_F(AppIdentityResolverTest, SiteNameWinsAndTheFaviconIsTheLastResort) {
    const QByteArray icon = iconBytes();
    server.respond("/favicon.ico", image(icon));
    // The page names no icon, so the favicon comes from the root of the host and not from /deep.
    // Both names are present, to show which one is preferred.
    server.respond("/deep/page", html("<title>Title</title><meta property=og:site_name content=Site>"));
    const ResolvedIdentity found =
        waitForTask(AppIdentityResolver::resolveWebsite(at("/deep/page"), session()));
    EXPECT_EQ(found.name, QStringLiteral("Site"));
    EXPECT_EQ(found.iconSourceURL, at("/favicon.ico"));
}

TEST_F(AppIdentityResolverTest, PageStatusesAndIconSizes) {
    // A 304 has no body, but it is an answer.
    server.respond("/not-modified", html({}, 304));
    const ResolvedIdentity cached =
        waitForTask(AppIdentityResolver::resolveWebsite(at("/not-modified"), session()));
    EXPECT_EQ(cached.url, at("/not-modified"));
    // The body has a usable title, yet the 404 status alone makes the page a failure.
    server.respond("/missing", html("<title>Gone</title>", 404));
    EXPECT_THROW(waitForTask(AppIdentityResolver::resolveWebsite(at("/missing"), session())),
                 IdentityFetchError);

    const QByteArray icon = iconBytes();
    // The first 64 bytes of a real PNG, sent with status 200, are still refused.
    server.respond("/exact64.png", image(icon.left(64)));
    EXPECT_THROW(waitForTask(AppIdentityResolver::fetchData(at("/exact64.png"), session())),
                 IdentityFetchError);
    // A body this large ends in an error, whereas an overlong page is cut and kept.
    server.respond("/huge.png", image(QByteArray(11'000'000, 'x')));
    EXPECT_THROW(waitForTask(AppIdentityResolver::fetchData(at("/huge.png"), session())), IdentityFetchError);
    // The counterpart to the two refusals: the whole icon comes back byte for byte.
    server.respond("/icon.png", image(icon));
    EXPECT_EQ(waitForTask(AppIdentityResolver::fetchData(at("/icon.png"), session())), icon);
}

TEST_F(AppIdentityResolverTest, APageStopsAtItsLimit) {
    // Plain ASCII, so one byte becomes one character and the length of the text can be compared
    // with the byte limit.
    server.respond("/long", html(QByteArray(3'000'000, 'a')));
    const QString page = waitForTask(AppIdentityResolver::fetchHTML(at("/long"), session()));
    EXPECT_EQ(page.size(), AppIdentityResolver::pageByteLimit);
}

TEST_F(AppIdentityResolverTest, RedirectsStayOnTheWebAndAreCounted) {
    // Builds a chain in which /r1 leads to /r2 and so on up to /r7. Starting at /r2 takes five
    // redirects and succeeds; starting at /r1 takes six and fails.
    for (int hop = 1; hop <= 6; ++hop)
        server.respond(QStringLiteral("/r%1").arg(hop),
                       redirect(QStringLiteral("/r%1").arg(hop + 1).toUtf8()));
    server.respond("/r7", html("<title>End</title>"));
    EXPECT_EQ(waitForTask(AppIdentityResolver::fetchHTML(at("/r2"), session())), "<title>End</title>");
    EXPECT_THROW(waitForTask(AppIdentityResolver::fetchHTML(at("/r1"), session())), NetworkError);

    // A second server on plain http. The redirect to it must fail before it is followed, so this
    // server sees no request at all.
    FakeProviderAPI plain(FakeProviderAPI::Scheme::http);
    plain.respond("/page", html("<title>Plain</title>"));
    server.respond("/to-http", redirect(plain.url("/page").toEncoded()));
    EXPECT_THROW(waitForTask(AppIdentityResolver::fetchHTML(at("/to-http"), session())), NetworkError);
    EXPECT_TRUE(plain.requests().isEmpty());

    // Only the failure matters here, so the test does not fix the type of the exception.
    server.respond("/to-file", redirect("file:///etc/passwd"));
    EXPECT_ANY_THROW(waitForTask(AppIdentityResolver::fetchHTML(at("/to-file"), session())));
}

TEST_F(AppIdentityResolverTest, OnlyWebAddressesAreFetched) {
    // Qt's network manager can open these schemes itself, so the refusal has to come from the
    // resolver.
    for (const char* address :
         {"file:///etc/hostname", "data:image/png;base64,AAAA", "qrc:/app/pennyloft.svg"}) {
        EXPECT_THROW(waitForTask(AppIdentityResolver::fetchData(QUrl(address), session())),
                     IdentityFetchError)
            << address;
    }
    // A page that points its image at a local file gets the site's favicon instead.
    const QByteArray icon = iconBytes();
    server.respond("/favicon.ico", image(icon));
    server.respond("/local", html("<meta property=og:image content=\"file:///etc/hostname\">"));
    const ResolvedIdentity found = waitForTask(AppIdentityResolver::resolveWebsite(at("/local"), session()));
    EXPECT_EQ(found.iconSourceURL, at("/favicon.ico"));
}

TEST_F(AppIdentityResolverTest, AtMostTenIconCandidatesAreTriedTheFaviconLast) {
    QByteArray page;
    // Far more icon links than the limit allows, none of which has a reply on the server.
    for (int i = 0; i < 30; ++i)
        page += QStringLiteral("<link rel=icon href=/missing%1.png>").arg(i).toUtf8();
    server.respond("/many", html(page));
    const ResolvedIdentity missing = waitForTask(AppIdentityResolver::resolveWebsite(at("/many"), session()));
    EXPECT_FALSE(missing.iconData);
    // One request for the page plus the candidates. The favicon is part of the limit, so it takes
    // the place of one link from the page and is still reached.
    EXPECT_EQ(server.requests().size(), 1 + AppIdentityResolver::maxIconCandidates);
    EXPECT_EQ(server.requests().last().path, "/favicon.ico");

    const QByteArray icon = iconBytes();
    // With the favicon now in place, the same page yields an icon after all the earlier candidates
    // have failed.
    server.respond("/favicon.ico", image(icon));
    const ResolvedIdentity found = waitForTask(AppIdentityResolver::resolveWebsite(at("/many"), session()));
    EXPECT_EQ(found.iconSourceURL, at("/favicon.ico"));
}

TEST_F(AppIdentityResolverTest, AStalledServerMeetsTheDeadline) {
    StalledServer stalled;
    IdentitySession quick = session();
    // Short enough to keep the test quick; the stalled server would otherwise hold the request up
    // to the usual ten seconds.
    quick.deadline = 200ms;
    // Caught by hand, since EXPECT_THROW would check the type but not that the case is timedOut.
    try {
        waitForTask(AppIdentityResolver::fetchHTML(stalled.url("/slow"), quick));
        FAIL() << "a stalled request succeeded";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.errorCase(), NetworkError::Case::timedOut);
    }
    // The Google Play resolver reports nothing, but still gives up in time.
    const ResolvedIdentity found =
        waitForTask(AppIdentityResolver::resolveGooglePlay(stalled.url("/play"), quick));
    EXPECT_FALSE(found.name);
}

TEST_F(AppIdentityResolverTest, CancellingAbortsTheRequest) {
    StalledServer stalled;
    IdentitySession running = session();
    // So long that the deadline cannot be what ends the request, which leaves the cancellation as
    // the cause.
    running.deadline = std::chrono::minutes(10);
    // The spy is set up before the request starts, so the connection cannot be missed. Waiting for
    // it makes sure that a request under way is cancelled, not one that has yet to begin.
    QSignalSpy connected(&stalled, &QTcpServer::newConnection);
    auto lookup = AppIdentityResolver::fetchHTML(stalled.url("/slow"), running);
    ASSERT_TRUE(connected.wait(5000));
    running.cancellation->cancel();
    try {
        waitForTask(std::move(lookup));
        FAIL() << "a cancelled request succeeded";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.errorCase(), NetworkError::Case::cancelled);
    }
    // Nothing more starts once cancelled.
    EXPECT_THROW(waitForTask(AppIdentityResolver::fetchHTML(at("/any"), running)), NetworkError);
    // This call went to a server that does answer, so its empty request list shows that the fetch
    // gave up before sending anything.
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
