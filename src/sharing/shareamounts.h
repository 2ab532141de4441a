#pragma once

#include "shared/widget/money.h"

#include <QString>

// The full currency text of an amount, sign included, in the default locale.
QString exactAmountText(const Money& amount);

// The amount without its sign; the most negative amount has no positive twin and becomes the largest one.
Money amountMagnitude(const Money& amount);

// The amount rounded down to its leading digit, compact and followed by "+"; below one major unit the exact
// text, sign included.
QString roundedAmountText(const Money& amount);
