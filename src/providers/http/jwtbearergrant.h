#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

inline constexpr char16_t jwtBearerGrantType[] = u"urn:ietf:params:oauth:grant-type:jwt-bearer";

// The form body of an OAuth 2.0 JWT-bearer token request (RFC 7523) carrying the assertion.
QByteArray jwtBearerGrantBody(QStringView assertion);

// True for a form body of exactly the two items "grant_type" (the JWT-bearer grant) and a non-empty
// "assertion"; false for anything more, less or unreadable.
bool isJWTBearerGrantBody(QByteArrayView body);
