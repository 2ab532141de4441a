/*
 * Builds the provider step's card data as plain variant lists that QML can read, grouping the
 * providers by hand under two titles.
 */
#include "wizard/providersections.h"

#include "model/providerkind.h"
#include "providers/providercapabilities.h"

#include <QVariantMap>

namespace {

QVariantMap section(const QString& title, std::initializer_list<ProviderKind> kinds) {
    QVariantList providers;
    // The order of `kinds` becomes the order of the list QML receives.
    for (ProviderKind kind : kinds)
        providers.append(QVariantMap{{QStringLiteral("kind"), storedText(kind)},
                                     {QStringLiteral("displayName"), displayName(kind)},
                                     {QStringLiteral("badges"), capabilities(kind).badges().join(u" · ")}});
    return {{QStringLiteral("title"), title}, {QStringLiteral("providers"), providers}};
}

} // namespace

QVariantList ProviderSections::sections() {
    using enum ProviderKind;
    // Nothing checks these lists against ProviderKind, so a new kind stays out of the step until
    // it is added here.
    return {section(QStringLiteral("App stores"), {appStore, googlePlay, revenueCat}),
            section(QStringLiteral("Payments"),
                    {stripe, paddle, lemonSqueezy, polar, creem, dodoPayments, shopify, razorpay, whop})};
}
