#pragma once

#include <QString>

class UserDefaults;

// The currency amounts are converted into when nothing more specific applies: the stored "baseCurrency"
// as stored, else the current locale's currency code, else "USD". Read at the moment of the call.
QString preferredBaseCurrency(const UserDefaults& defaults);
