/*
 * Extracts a page's title, Open Graph values and icon addresses with regular expressions instead
 * of a full HTML parser. The constructor does all the work in one pass over the link and meta
 * tags: each relevant tag is split into attributes, icons are collected with a rank, and
 * largestFirst finally orders them. The helpers work on views into the given text, which must stay
 * alive until the constructor returns.
 */
#include "wizard/htmlheadparser.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr auto caseless =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

const QRegularExpression& titleExpression() {
    // Compiled on first use and then reused; initialisation of a local static is thread-safe,
    // which matters as pages are parsed on worker threads.
    static const QRegularExpression expression(QStringLiteral("<title[^>]*>(.*?)</title>"), caseless);
    return expression;
}

const QRegularExpression& tagExpression() {
    // The word boundary keeps longer names such as "metadata" from matching.
    static const QRegularExpression expression(QStringLiteral("<(link|meta)\\b[^>]*>"), caseless);
    return expression;
}

const QRegularExpression& attributeExpression() {
    // Groups 2, 3 and 4 hold a double-quoted, single-quoted or bare value. Attributes without an
    // equals sign are not matched.
    static const QRegularExpression expression(
        QStringLiteral("([a-zA-Z_:-]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"));
    return expression;
}

const QRegularExpression& signedDecimal() {
    static const QRegularExpression expression(QStringLiteral("^[+-]?[0-9]+$"));
    return expression;
}

// A match of either expression ends at a ">", so nothing after the last one can match; searching only up
// to it keeps a page of unclosed tags from being rescanned to its end from every "<".
QStringView upToLast(QStringView text, QStringView closing) {
    const qsizetype at = text.lastIndexOf(closing, -1, Qt::CaseInsensitive);
    return at < 0 ? QStringView() : text.first(at + closing.size());
}

std::optional<QUrl> absoluteURL(const QUrl& base, const QString& reference) {
    const QUrl url = base.resolved(QUrl(reference));
    // A relative base can leave the result relative, which is refused. An absolute reference keeps
    // its own scheme, even a non-web one; BoundedFetch decides later whether it may be fetched.
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

// Reads only the first number: "180x180" gives 180 and "16x16 32x32" gives 16. Empty text, "any"
// and a number too large for 64 bits give 0, meaning no known size.
qint64 declaredSize(const QString& sizes) {
    const QStringList pieces = sizes.split(u'x', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || !signedDecimal().match(pieces.first()).hasMatch())
        return 0;
    bool ok = false;
    const qint64 size = pieces.first().toLongLong(&ok);
    return ok ? size : 0;
}

using RankedIcons = std::vector<std::pair<QUrl, qint64>>;

QList<QUrl> largestFirst(RankedIcons icons) {
    // The stable sort keeps page order among icons of equal size.
    std::stable_sort(icons.begin(), icons.end(),
                     [](const auto& left, const auto& right) { return left.second > right.second; });
    QList<QUrl> urls;
    urls.reserve(static_cast<qsizetype>(icons.size()));
    for (auto& [url, size] : icons)
        urls.append(std::move(url));
    return urls;
}

} // namespace

// Decodes just these spellings, in this letter case; other entities stay as written.
QString decodeHTMLEntities(QString text) {
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&#x27;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    return text;
}

QHash<QString, QString> parseTagAttributes(QStringView tag) {
    QHash<QString, QString> attributes;
    QRegularExpressionMatchIterator matches = attributeExpression().globalMatch(tag);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        QString value;
        for (int capture = 2; capture <= 4; ++capture) {
            // A start of -1 marks a group that took no part in the match, so a quoted empty value
            // is still recognised as present.
            if (match.capturedStart(capture) >= 0) {
                value = match.captured(capture);
                break;
            }
        }
        // Names are stored in lower case for lookup, and a repeated attribute replaces the earlier
        // one.
        attributes.insert(match.captured(1).toLower(), value);
    }
    return attributes;
}

HTMLHeadParser::HTMLHeadParser(QStringView html, const QUrl& base) {
    const QRegularExpressionMatch titleMatch = titleExpression().match(upToLast(html, u"</title>"));
    if (titleMatch.hasMatch())
        title = decodeHTMLEntities(titleMatch.captured(1)).trimmed();

    RankedIcons touchIcons;
    RankedIcons plainIcons;
    QRegularExpressionMatchIterator tags = tagExpression().globalMatch(upToLast(html, u">"));
    while (tags.hasNext()) {
        const QRegularExpressionMatch tag = tags.next();
        const bool isLink = tag.capturedView(1).compare(u"link", Qt::CaseInsensitive) == 0;
        // Every link kept names an icon and every meta kept an "og:" key, in some letter case; most tags of a
        // long page do neither and are passed over unread.
        if (!tag.capturedView(0).contains(isLink ? u"icon" : u"og:", Qt::CaseInsensitive))
            continue;
        const QHash<QString, QString> attributes = parseTagAttributes(tag.capturedView(0));
        if (isLink) {
            const auto href = attributes.constFind(QStringLiteral("href"));
            if (href == attributes.cend())
                continue;
            const std::optional<QUrl> url = absoluteURL(base, *href);
            if (!url)
                continue;
            const QString rel = attributes.value(QStringLiteral("rel")).toLower();
            const qint64 size = declaredSize(attributes.value(QStringLiteral("sizes")));
            // A substring test, so "apple-touch-icon-precomposed" counts too. Without a declared
            // size such an icon ranks as 180.
            if (rel.contains(u"apple-touch-icon")) {
                touchIcons.emplace_back(*url, size == 0 ? 180 : size);
            } else if (rel.split(u' ', Qt::SkipEmptyParts).contains(u"icon")) {
                const bool vector = href->toLower().endsWith(u".svg");
                // One less puts an SVG behind a raster icon of the same size: undeclared, it ranks
                // -1 against 0; at 32 it ranks 31 against 32.
                plainIcons.emplace_back(*url, vector ? size - 1 : size);
            }
            continue;
        }
        // The property attribute wins, and name is consulted only when it is absent.
        const QString key =
            attributes.value(QStringLiteral("property"), attributes.value(QStringLiteral("name"))).toLower();
        const auto content = attributes.constFind(QStringLiteral("content"));
        if (content == attributes.cend())
            continue;
        // A later tag with the same key overwrites the earlier value.
        if (key == u"og:site_name")
            siteName = decodeHTMLEntities(*content);
        else if (key == u"og:title")
            ogTitle = decodeHTMLEntities(*content);
        else if (key == u"og:image")
            ogImage = absoluteURL(base, *content);
    }
    appleTouchIcons = largestFirst(std::move(touchIcons));
    icons = largestFirst(std::move(plainIcons));
}
