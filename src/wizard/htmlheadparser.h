#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The few facts the identity resolver reads from a web page: its title, the Open Graph site name, title and
// image, and its icon links, largest first. A forgiving scanner of the whole text, not an HTML parser: it
// never fails, and whatever it does not find stays empty.
struct HTMLHeadParser {
    std::optional<QString> title;
    std::optional<QString> siteName;
    std::optional<QString> ogTitle;
    std::optional<QUrl> ogImage;
    QList<QUrl> appleTouchIcons;
    QList<QUrl> icons;

    // `base` is the page's own address, against which relative addresses are resolved. Runs in time linear
    // in the text, also when tags are left unclosed.
    HTMLHeadParser(QStringView html, const QUrl& base);
};

// Decodes only "&amp;", "&quot;", "&#39;", "&#x27;", "&lt;" and "&gt;", in that order.
QString decodeHTMLEntities(QString text);
// The name="value" attributes of one tag, names lower-cased, values as written; a later name wins.
QHash<QString, QString> parseTagAttributes(QStringView tag);
