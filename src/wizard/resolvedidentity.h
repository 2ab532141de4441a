#pragma once

#include "model/recordenums.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// What the identity resolver found about an app; the icon exactly as downloaded.
struct ResolvedIdentity {
    std::optional<QString> name = {};
    std::optional<QByteArray> iconData = {};
    std::optional<QUrl> iconSourceURL = {};
    AppPlatform platform = AppPlatform::web;
    std::optional<QUrl> url = {};

    bool operator==(const ResolvedIdentity&) const = default;
};
