#pragma once

#include <QString>
#include <QStringView>

// The query with each "#" comment replaced by one blank. String and block-string literals are copied
// untouched, so a "#" inside them starts no comment and the words inside them stay visible.
QString stripGraphQLComments(QStringView query);
