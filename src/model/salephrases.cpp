/*
 * Turns a sale's kind and optional product name into English display words. kindLabel words the
 * three kinds that can use the product name and passes the rest to kindTitle, which looks at the
 * kind alone. The billing period comes from words found inside the product name, so a name without
 * one gets the plain wording.
 */
#include "model/salephrases.h"

namespace {

// "yearly", "monthly", "weekly" or empty; "year" is looked for first, so "Yearly (12 months)" is yearly.
QString billingWord(const std::optional<QString>& productName) {
    // A missing name becomes an empty string, which contains none of the words, so it ends in the
    // same empty result as an unrecognised name.
    const QString name = productName.value_or(QString()).toLower();
    if (name.contains(QLatin1String("year")) || name.contains(QLatin1String("annual")))
        return QStringLiteral("yearly");
    if (name.contains(QLatin1String("month")))
        return QStringLiteral("monthly");
    if (name.contains(QLatin1String("week")))
        return QStringLiteral("weekly");
    return {};
}

} // namespace

QString kindLabel(SaleKind kind, const std::optional<QString>& productName) {
    switch (kind) {
    case SaleKind::purchase:
        return productName ? QStringLiteral("Purchase · ") + *productName : QStringLiteral("New purchase");
    case SaleKind::subscriptionStarted: {
        const QString word = billingWord(productName);
        return word.isEmpty() ? QStringLiteral("New subscription")
                              : QStringLiteral("New ") + word + QStringLiteral(" subscription");
    }
    case SaleKind::renewal: {
        QString word = billingWord(productName);
        if (word.isEmpty())
            return QStringLiteral("Renewal");
        // Indexing needs a non-empty word, which the return above ensures: "monthly" becomes
        // "Monthly renewal".
        word[0] = word[0].toUpper();
        return word + QStringLiteral(" renewal");
    }
    // Named one by one without a default, so that a compiler's switch warning can point out a
    // newly added kind.
    case SaleKind::trialStarted:
    case SaleKind::trialConverted:
    case SaleKind::refund:
    case SaleKind::chargeback:
    case SaleKind::cancellation:
    case SaleKind::other:
        break;
    }
    return kindTitle(kind);
}

QString kindTitle(SaleKind kind) {
    switch (kind) {
    case SaleKind::purchase:
        return QStringLiteral("Purchase");
    case SaleKind::subscriptionStarted:
        return QStringLiteral("New subscription");
    case SaleKind::renewal:
        return QStringLiteral("Renewal");
    case SaleKind::trialStarted:
        return QStringLiteral("Trial started");
    case SaleKind::trialConverted:
        return QStringLiteral("Trial converted");
    case SaleKind::refund:
        return QStringLiteral("Refund");
    case SaleKind::chargeback:
        return QStringLiteral("Chargeback");
    case SaleKind::cancellation:
        return QStringLiteral("Cancellation");
    case SaleKind::other:
        break;
    }
    return QStringLiteral("Other");
}
