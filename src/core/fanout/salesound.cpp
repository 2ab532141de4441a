/*
 * Reads the stored sound name anew at each call, so a changed setting applies to the next sale.
 */
#include "core/fanout/salesound.h"

#include "platform/userdefaults.h"

SaleSound currentSaleSound(const UserDefaults& defaults) {
    return fromStoredText<SaleSound>(defaults.string(QStringLiteral("soundName")).value_or(QString()))
        .value_or(SaleSound::chaching);
}
