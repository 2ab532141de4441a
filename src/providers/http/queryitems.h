#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

struct QueryItem {
    QString name;
    std::optional<QString> value; // none when the item has no "="
    bool operator==(const QueryItem&) const = default;
};

// The items of a URL query text (without its "?"), names and values percent-decoded; "+" stays "+". No
// value when the text holds a character a URL query may not, or a broken percent escape.
std::optional<QList<QueryItem>> parseQueryItems(QStringView query);
