#pragma once

#include "wizard/identityhosts.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// What the user typed into the identity field, classified.
struct IdentityInput {
    struct AppStore {
        QString id; // five or more decimal digits
        QUrl url;
        bool operator==(const AppStore&) const = default;
    };
    struct GooglePlay {
        QString packageID;
        QUrl url;
        bool operator==(const GooglePlay&) const = default;
    };
    struct Website {
        QUrl url;
        bool operator==(const Website&) const = default;
    };
    struct Name {
        QString text;
        bool operator==(const Name&) const = default;
    };

    std::variant<AppStore, GooglePlay, Website, Name> value;

    bool operator==(const IdentityInput&) const = default;
};

// None only for text that is blank.
std::optional<IdentityInput> classifyIdentityInput(const QString& text, const IdentityHosts& hosts = {});
