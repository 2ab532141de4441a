#pragma once

#include <QHash>
#include <QString>

// App Store storefronts: ISO 3166-1 alpha-3 code to alpha-2 code, Kosovo as "XKS" to "XK". Built once.
const QHash<QString, QString>& countryCodeTable();
