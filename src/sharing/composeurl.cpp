/*
 * Joins a fixed prefix for the chosen destination and the percent-encoded text as UTF-8 bytes,
 * then parses the result once as an already encoded URL.
 */
#include "sharing/composeurl.h"

#include "platform/buildinfo.h"

QUrl composeURL(ShareDestination destination, const QString& text) {
    const bool x = destination == ShareDestination::x;
    QByteArray address = "https://";
    address += x ? BuildInfo::xComposeHost.toUtf8() + "/intent/post?"
                 : BuildInfo::linkedInComposeHost.toUtf8() + "/feed/?shareActive=true&";
    address += "text=" + QUrl::toPercentEncoding(text);
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}
