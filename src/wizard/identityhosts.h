#pragma once

#include <QString>
#include <QUrl>

// Where the identity resolver looks: the two App Store web hosts recognised in links, the Google Play store
// host and the origin of the App Store lookup. Tests point them at loopback.
struct IdentityHosts {
    QString appStore = QStringLiteral("apps.apple.com");
    QString iTunes = QStringLiteral("itunes.apple.com");
    QString googlePlay = QStringLiteral("play.google.com");
    // "/lookup?id=" and the app's id follow it.
    QString lookupOrigin = QStringLiteral("https://itunes.apple.com");
};
