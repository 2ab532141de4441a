#pragma once

#include "wizard/identitysession.h"
#include "wizard/resolvedidentity.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcorotask.h>

// Reads what public pages say about an app: the App Store lookup, a Google Play page or any website.
// Stateless; every request goes through the session, bounded as BoundedFetch says. Relative addresses on a
// page resolve against the link itself.
namespace AppIdentityResolver {

// Throws when the lookup cannot be fetched or read; a missing or undownloadable icon is no failure.
QCoro::Task<ResolvedIdentity> lookupAppStore(QString id, QUrl link, IdentitySession session);
// Never throws: a page that cannot be read gives an identity without name or icon.
QCoro::Task<ResolvedIdentity> resolveGooglePlay(QUrl link, IdentitySession session);
// Throws when the page cannot be fetched; the first of at most ten icon candidates that downloads wins.
QCoro::Task<ResolvedIdentity> resolveWebsite(QUrl link, IdentitySession session);

// An image answered with status 200, longer than 64 bytes and at most 10 MB.
QCoro::Task<QByteArray> fetchData(QUrl url, IdentitySession session);
// A page answered with a status from 200 to 399: its first 1,500,000 bytes as UTF-8.
QCoro::Task<QString> fetchHTML(QUrl url, IdentitySession session);

constexpr qint64 pageByteLimit = 1'500'000;
constexpr qint64 lookupByteLimit = 1'000'000;
constexpr qint64 iconByteLimit = 10'000'000;
constexpr int maxIconCandidates = 10;

} // namespace AppIdentityResolver
