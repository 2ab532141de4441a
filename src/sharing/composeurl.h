#pragma once

#include <QString>
#include <QUrl>

enum class ShareDestination { x, linkedIn };

// The web compose page of a destination with `text` prefilled. Every byte of the text outside the unreserved
// set is percent-encoded, so "+" stays a plus and no text can add a query item of its own.
QUrl composeURL(ShareDestination destination, const QString& text);
