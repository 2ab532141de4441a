#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <optional>

// One release announced by the update feed. The feed is JSON: {"entries": [{"version", "build", "page",
// "signature"}]}; each signature is base64 Ed25519 over "pennyloft-update\n<version>\n<build>\n<page>".
struct UpdateEntry {
    QVersionNumber version;
    QString build;
    QUrl page; // where the user reads about and downloads the release; always https

    bool operator==(const UpdateEntry&) const = default;
};

// Whether the bytes are a feed at all: a JSON object with an "entries" list.
bool isUpdateFeed(const QByteArray& feed);

// What a feed holds beyond the running version.
struct NewerEntries {
    // The newest entry newer than the running version that is signed and points at an https page.
    std::optional<UpdateEntry> newest;
    // Whether some entry newer than the running version has no signature that verifies.
    bool badlySigned = false;
};

// Reads the entries newer than `current`, checking each signature with `publicKey` (32 raw bytes).
// Malformed entries and those no newer are passed over.
NewerEntries newestSignedEntry(const QByteArray& feed, const QByteArray& publicKey,
                               const QVersionNumber& current);

// The bytes an entry's signature covers.
QByteArray signedUpdateText(const QString& version, const QString& build, const QString& page);
