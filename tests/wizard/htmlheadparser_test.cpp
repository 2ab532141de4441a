/*
 * Feeds HTML to HTMLHeadParser and checks what it finds: ranked icon links, touch icons, the title
 * and the Open Graph values. The constructor does all the parsing against the page's URL, and the
 * tests then read the results from its members. Larger pages come from test data files, short ones
 * are written inline. The last two tests call the helpers for tag attributes and entities
 * directly.
 */
#include "testdata.h"
#include "wizard/htmlheadparser.h"

#include <gtest/gtest.h>

namespace {

QStringList texts(const QList<QUrl>& urls) {
    QStringList list;
    for (const QUrl& url : urls)
        list.append(url.toString());
    return list;
}

// With the default base, a relative link resolves against the root of example.com.
HTMLHeadParser parsed(const QString& html, const QString& base = QStringLiteral("https://example.com/")) {
    return HTMLHeadParser(html, QUrl(base));
}

TEST(HTMLHeadParser, RanksIconLinksLargestFirstInDocumentOrderOnTies) {
    const HTMLHeadParser page(QString::fromUtf8(wizardTestData(QStringLiteral("icons.html"))),
                              QUrl(QStringLiteral("https://example.com/deep/path/page.html")));
    // Sized icons come first, from favicon-192 down to favicon-16, and the undeclared ones follow.
    // A vector can rank among the bitmaps: vector.SVG stands after bitmap-64 and before bitmap-63,
    // while any.svg ends the list.
    EXPECT_EQ(texts(page.icons), (QStringList{
                                     "https://example.com/deep/path/icons/favicon-192.png",
                                     "https://example.com/bitmap-64.png",
                                     "https://example.com/vector.SVG",
                                     "https://example.com/bitmap-63.png",
                                     "https://example.com/favicon-32.png",
                                     "https://example.com/favicon-16.png",
                                     "https://example.com/first-undeclared.png",
                                     "https://example.com/second-undeclared.png",
                                     "https://example.com/shortcut.ico",
                                     "https://example.com/slash.png/",
                                     "https://example.com/any.svg",
                                 }));
    EXPECT_EQ(texts(page.appleTouchIcons), (QStringList{
                                               "https://cdn.example.net/touch-512.png",
                                               "https://example.com/touch-undeclared.png",
                                               "https://example.com/touch-zero.png",
                                               "https://example.com/touch-152.png",
                                           }));
    // Absent values stay unset, which differs from a title that is present but empty.
    EXPECT_FALSE(page.title);
    EXPECT_FALSE(page.ogImage);
}

TEST(HTMLHeadParser, ReadsOpenGraphAndTheFirstTitleAnywhere) {
    const HTMLHeadParser page(QString::fromUtf8(wizardTestData(QStringLiteral("opengraph.html"))),
                              QUrl(QStringLiteral("https://example.com/app/")));
    // Only a few entities are decoded, so &copy;, &#169; and &nbsp; stay as written.
    EXPECT_EQ(page.title, QStringLiteral("Tally & Co 'budget' &copy; &#169; &nbsp;"));
    EXPECT_EQ(page.ogTitle, QStringLiteral("Tally & Co <b>x</b>"));
    // The spaces around the name are kept; trimming is left to the caller.
    EXPECT_EQ(page.siteName, QStringLiteral("  Tally \"Pro\"  "));
    EXPECT_EQ(page.ogImage, QUrl(QStringLiteral("https://example.com/images/card.png")));
}

TEST(HTMLHeadParser, ALaterUnreadableImageClearsTheEarlierOne) {
    const HTMLHeadParser page(QString::fromUtf8(wizardTestData(QStringLiteral("lateimage.html"))),
                              QUrl(QStringLiteral("https://example.com/")));
    EXPECT_EQ(page.title, QString(""));
    // The last image decides even when it can't be used: there is no falling back to the earlier
    // one.
    EXPECT_FALSE(page.ogImage);
}

TEST(HTMLHeadParser, FindsNothingInUnclosedOrMissingTags) {
    struct Case {
        const char* name;
        QString html;
    };
    // A tag counts only once its closing bracket is found, and a title only with its end tag. The
    // metadata case guards against matching a tag by the mere start of its name.
    const QList<Case> cases = {
        {"empty", QString()},
        {"unclosed meta", QStringLiteral("<meta property=\"og:title\" content=\"x\"")},
        {"unclosed title", QStringLiteral("<title>never closed <meta property=og:title content=y")},
        {"tag name only", QStringLiteral("<metadata property=\"og:title\" content=\"x\">")},
        {"no attributes", QStringLiteral("<link><meta>")},
    };
    for (const Case& c : cases) {
        const HTMLHeadParser page = parsed(c.html);
        EXPECT_FALSE(page.title) << c.name;
        EXPECT_FALSE(page.ogTitle) << c.name;
        EXPECT_TRUE(page.icons.isEmpty()) << c.name;
    }
}

TEST(HTMLHeadParser, ResolvesAgainstThePage) {
    const HTMLHeadParser page = parsed(
        QStringLiteral("<link rel=icon href=\"../up.png\"><link rel=icon sizes=\"-5x-5\" href=\"x.png\">"
                       "<link rel=icon sizes=\"12abc\" href=\"javascript:alert(1)\">"),
        QStringLiteral("https://example.com/a/b/c.html"));
    // The size 12abc ranks like a missing one, so that link keeps its place behind up.png. The
    // negative size ranks below both, although its link comes second in the page. Links aren't
    // filtered by scheme.
    EXPECT_EQ(texts(page.icons), (QStringList{"https://example.com/a/up.png", "javascript:alert(1)",
                                              "https://example.com/a/b/x.png"}));
}

TEST(ParseTagAttributes, ReadsQuotedAndUnquotedValues) {
    // Names are lowercased while values keep their case, and the last of two equal names wins. An
    // attribute without a value, such as hidden, is left out, and so is the tag's own name.
    const QHash<QString, QString> attributes = parseTagAttributes(
        u"<link REL='Icon' href=\"a b.png\" sizes = 32x32 data-x=1 2bad=\"no\" hidden href=\"later.png\"/>");
    EXPECT_EQ(attributes.value("rel"), "Icon");
    EXPECT_EQ(attributes.value("href"), "later.png");
    EXPECT_EQ(attributes.value("sizes"), "32x32");
    EXPECT_EQ(attributes.value("data-x"), "1");
    EXPECT_EQ(attributes.value("bad"), "no"); // the digit is no part of a name
    EXPECT_FALSE(attributes.contains("hidden"));
    EXPECT_FALSE(attributes.contains("link"));
}

TEST(DecodeHTMLEntities, DecodesTheSixInOrder) {
    // The ampersand is decoded first, so &amp;lt; becomes &lt; and then a plain bracket. Matching
    // is case-sensitive, which leaves &AMP; alone.
    EXPECT_EQ(decodeHTMLEntities(QStringLiteral("&amp;lt; &quot;&#39;&#x27;&lt;&gt; &apos; &#34; &AMP;")),
              QStringLiteral("< \"''<> &apos; &#34; &AMP;"));
}

} // namespace
