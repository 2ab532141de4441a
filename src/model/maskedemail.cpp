/*
 * Keeps the first grapheme cluster, not the first code unit, and gives none when either side of
 * the first "@" is empty.
 */
#include "model/maskedemail.h"

#include "shared/widget/graphemes.h"

std::optional<QString> maskedEmail(const std::optional<QString>& email) {
    if (!email)
        return std::nullopt;
    const qsizetype at = email->indexOf(u'@');
    if (at <= 0)
        return std::nullopt;
    const QString rest = email->mid(at + 1);
    if (rest.isEmpty())
        return std::nullopt;
    return graphemeClusters(*email).constFirst() + QStringLiteral("•••@") + rest;
}
