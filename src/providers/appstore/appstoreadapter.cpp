/*
 * Turns one notification body into a list of at most one sale draft. The body is JSON that wraps a
 * signed notification, which in turn holds a signed transaction; both pass through the same
 * verifier before their members are read. The notification gives the kind of sale and the event
 * id, the transaction gives price, product, country and dates. An empty list means a valid
 * notification that reports no sale, while a delivery that can't be accepted throws.
 */
#include "providers/appstore/appstoreadapter.h"

#include "providers/appstore/appstorecountries.h"
#include "providers/providererror.h"
#include "providers/webhook/epochtime.h"
#include "providers/webhook/jsonvalue.h"
#include "shared/widget/money.h"

// There is no key to examine, so the task finishes at once and ignores the credentials.
QCoro::Task<KeyAudit> AppStoreAdapter::audit(ProviderCredentials) const {
    co_return KeyAudit::notApplicable();
}

QList<SaleEventDraft> AppStoreAdapter::verifyAndParse(const HttpHeaders&, const QByteArray& body,
                                                      const std::optional<QByteArray>&) const {
    return parseNotification(body);
}

QList<SaleEventDraft> AppStoreAdapter::parseNotification(const QByteArray& body) const {
    if (!m_verifier)
        throw ProviderError::malformedPayload(
            QStringLiteral("Apple root certificate missing from the app bundle"));
    const std::optional<JSONValue> delivery = JSONValue::parse(body);
    if (!delivery)
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    const std::optional<QString> signedPayload = (*delivery)["signedPayload"].string();
    if (!signedPayload)
        throw ProviderError::malformedPayload(QStringLiteral("no signedPayload"));

    // Why a signature failed stays here: the user is told only that it did.
    const auto verified = [this](const QString& jws) {
        // verify() throws two types: Failure for the signature and chain, ProviderError for signed
        // content that is not JSON. Both leave here as the same invalidSignature error.
        try {
            return m_verifier->verify(jws);
        } catch (const AppleJWSVerifier::Failure&) {
            throw ProviderError::invalidSignature();
        } catch (const ProviderError&) {
            throw ProviderError::invalidSignature();
        }
    };
    const JSONValue notification = verified(*signedPayload);

    const std::optional<QString> type = notification["notificationType"].string();
    const std::optional<QString> uuid = notification["notificationUUID"].string();
    // Both are required: the type picks the kind of sale, and the UUID becomes the event id and a
    // fallback in the dedupe key. The one message covers either being absent.
    if (!type || !uuid)
        throw ProviderError::malformedPayload(QStringLiteral("missing notificationType"));
    const std::optional<QString> subtype = notification["subtype"].string();
    const JSONValue data = notification["data"];
    const std::optional<QString> dataEnvironment = data["environment"].string();
    const QDateTime notifiedAt = dateFromEpochMilliseconds(notification["signedDate"].doubleValue())
                                     .value_or(QDateTime::currentDateTimeUtc());

    SaleEventDraft draft;
    draft.provider = ProviderKind::appStore;
    draft.providerEventID = *uuid;

    // A test notification returns before any transaction is looked for. A named environment other
    // than "Production" gives sandbox; "Production" or none gives test.
    if (*type == u"TEST") {
        draft.kind = SaleKind::other;
        draft.currency = QStringLiteral("USD");
        draft.environment = dataEnvironment && *dataEnvironment != u"Production" ? SaleEnvironment::sandbox
                                                                                 : SaleEnvironment::test;
        draft.occurredAt = notifiedAt;
        return {draft};
    }

    std::optional<SaleKind> kind = appStoreSaleKind(*type, subtype);
    // Types that report no sale end here with an empty list, not an error, and their transaction
    // is not verified.
    if (!kind)
        return {};
    const std::optional<QString> signedTransaction = data["signedTransactionInfo"].string();
    if (!signedTransaction)
        return {};
    // The transaction is a JWS of its own with its own chain and date, so it goes through the full
    // check again.
    const JSONValue transaction = verified(*signedTransaction);

    // Only a new subscription can turn into a trial. This has to come before the amount is worked
    // out, because trials skip the price.
    if (*kind == SaleKind::subscriptionStarted && transaction["offerDiscountType"].string() == u"FREE_TRIAL")
        kind = SaleKind::trialStarted;
    draft.kind = *kind;
    draft.currency = transaction["currency"].string().value_or(QStringLiteral("USD"));
    // Trials and cancellations keep the draft's initial amount, whatever price the transaction
    // names. For the other kinds a missing price counts as 0.
    if (*kind != SaleKind::trialStarted && *kind != SaleKind::cancellation) {
        // A currency of four minor digits turns the largest prices into more minor units than 64 bits hold.
        const std::optional<Money> price =
            Money::fromMilliunits(transaction["price"].int64().value_or(0), draft.currency);
        if (!price)
            throw ProviderError::malformedPayload(QStringLiteral("amount out of range"));
        draft.amountMinor = price->minor;
    }

    // With ids 100 and 205 the key is "100:205". A missing original id leaves the part before the
    // colon empty; a missing transaction id is replaced by the notification's UUID, so that such
    // notifications don't share one key.
    const QString transactionKey = transaction["originalTransactionId"].string().value_or(QString()) + u':' +
                                   transaction["transactionId"].string().value_or(*uuid);
    // A refund or cancellation can name the same transaction as the sale it concerns. The prefix
    // keeps the keys apart: "refund:100:205" does not collide with "100:205".
    switch (*kind) {
    case SaleKind::refund:
        draft.dedupeKey = QStringLiteral("refund:") + transactionKey;
        break;
    case SaleKind::cancellation:
        draft.dedupeKey = QStringLiteral("cancel:") + transactionKey;
        break;
    default:
        draft.dedupeKey = transactionKey;
        break;
    }

    // Only refunds are dated by their revocation. A cancellation takes the purchase date of its
    // transaction, not the moment it was requested; without a usable date the notification's own
    // time is used.
    const char* dateMember = *kind == SaleKind::refund ? "revocationDate" : "purchaseDate";
    draft.occurredAt = dateFromEpochMilliseconds(transaction[dateMember].doubleValue()).value_or(notifiedAt);

    // The table is keyed in upper case, so "usa" is raised to "USA" and gives "US". An unknown
    // storefront leaves the country unset and the sale still goes through.
    if (const std::optional<QString> storefront = transaction["storefront"].string()) {
        const auto country = countryCodeTable().constFind(storefront->toUpper());
        if (country != countryCodeTable().constEnd())
            draft.country = *country;
    }
    draft.productName = transaction["productId"].string();

    const std::optional<QString> environment = transaction["environment"].string();
    // The transaction's environment wins over the one in the notification's data. Any name other
    // than exactly "Production" counts as sandbox; with neither present the draft keeps its
    // initial value.
    if (const std::optional<QString> named = environment ? environment : dataEnvironment)
        draft.environment = *named == u"Production" ? SaleEnvironment::production : SaleEnvironment::sandbox;
    return {draft};
}

// Compares exact, case-sensitive names from top to bottom. The first four types ignore the
// subtype; the later ones need it, and a missing subtype equals none of the literals.
std::optional<SaleKind> appStoreSaleKind(QStringView notificationType,
                                         const std::optional<QString>& subtype) {
    if (notificationType == u"SUBSCRIBED")
        return SaleKind::subscriptionStarted;
    if (notificationType == u"DID_RENEW")
        return SaleKind::renewal;
    if (notificationType == u"ONE_TIME_CHARGE")
        return SaleKind::purchase;
    if (notificationType == u"REFUND")
        return SaleKind::refund;
    // Redeemed offers count only with the subtypes named here and below; with another one, or
    // none, they report no sale.
    if (notificationType == u"OFFER_REDEEMED" && (subtype == u"INITIAL_BUY" || subtype == u"RESUBSCRIBE"))
        return SaleKind::subscriptionStarted;
    if (notificationType == u"OFFER_REDEEMED" && subtype == u"UPGRADE")
        return SaleKind::renewal;
    // Only switching renewal off is a cancellation; the same type with another subtype falls
    // through to none.
    if (notificationType == u"DID_CHANGE_RENEWAL_STATUS" && subtype == u"AUTO_RENEW_DISABLED")
        return SaleKind::cancellation;
    return std::nullopt;
}
