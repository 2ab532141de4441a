/*
 * Sends one body down two roads and compares the results as text: the first signs it and hands it
 * to verifyAndParse, the second parses the complete JSON and calls parseEvent directly. No
 * expected drafts are written down, so a pass proves that the roads agree, not that a draft is
 * right. One test edits sample events member by member, the other damages one of them byte by
 * byte. The clock is fixed, so the outcome depends on the body alone.
 */
#include "providers/stripe/stripeadapter.h"

#include "platform/crypto/hmac.h"
#include "providers/providererror.h"
#include "support/drafttexts.h"

#include <gtest/gtest.h>

#include <random>

// A delivery is read through a selection of the members the adapter needs; these tests hold it to the
// drafts and errors that the whole document gives.
namespace {

using namespace std::string_literals;

// Serves both as the adapter's clock and as the signed timestamp, so a delivery has an age of zero
// and the time window cannot cause a refusal.
constexpr qint64 nowSeconds = 1767225600;
const QByteArray secret = "whsec_selection";

StripeAdapter adapter() {
    return StripeAdapter(ReadOnlyHTTPClient(),
                         [] { return QDateTime::fromSecsSinceEpoch(nowSeconds, Qt::UTC); });
}

// Flattens drafts or a refusal into one comparable string. The "error: " prefix keeps a refusal
// apart from an empty list of drafts, which gives an empty string. Only ProviderError is turned
// into text; another exception escapes and fails the test.
std::string outcome(const std::function<QList<SaleEventDraft>()>& read) {
    try {
        std::string joined;
        for (const std::string& text : draftTexts(read()))
            joined += text + '\n';
        return joined;
    } catch (const ProviderError& error) {
        return "error: " + error.text().toStdString();
    }
}

// Signs the body it is given, so an edited or damaged body still passes the signature check and
// the comparison reaches the parsing behind it.
std::string delivered(const QByteArray& body) {
    const QByteArray t = QByteArray::number(nowSeconds);
    const HttpHeaders headers{
        {"Stripe-Signature", "t=" + t + ",v1=" + crypto::hmacSha256(secret, t + '.' + body).toHex()}};
    return outcome([&] { return adapter().verifyAndParse(headers, body, secret); });
}

std::string readWhole(const QByteArray& body) {
    return outcome([&] {
        const auto event = JSONValue::parse(body);
        // A bare number or string is valid JSON but no event, so it is refused with the same error
        // as broken text. Without this the two roads would part on a body such as 42.
        if (!event || !(event->raw()->is_object() || event->raw()->is_array()))
            throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
        return adapter().parseEvent(*event);
    });
}

void expectSameOutcome(const QByteArray& body) {
    SCOPED_TRACE(body.left(300).toStdString());
    EXPECT_EQ(delivered(body), readWhole(body));
}

// One event of each type the adapter turns into drafts, with every member it reads and some it does not.
std::vector<nlohmann::json> richEvents() {
    // The extra text is pasted in just before "data", so it has to bring its own trailing comma,
    // as the "request" member of the refund does.
    const auto event = [](const char* type, const char* object, const char* extra = "") {
        return nlohmann::json::parse(std::string(R"({"id":"evt_1","object":"event","type":")") + type +
                                     R"(","created":1767225000,"livemode":true,"api_version":"2024-06-20",)" +
                                     extra + R"("data":{"object":)" + object + "}}");
    };
    // The two prices differ in currency and only the first has a unit_amount. Both subscription
    // events share this list, but only the deleted one also has a currency of its own.
    const char* items = R"("items":{"object":"list","data":[
        {"id":"si_1","price":{"id":"price_1","currency":"eur","nickname":"Pro monthly","unit_amount":900}},
        {"id":"si_2","price":{"id":"price_2","currency":"usd","nickname":"Add-on"}}]})";
    return {
        event("checkout.session.completed",
              R"({"id":"cs_1","mode":"payment","payment_status":"paid","amount_total":-500,"currency":"usd",
                  "payment_intent":{"id":"pi_1","amount":500,"status":"succeeded"},
                  "customer_details":{"email":"jane@example.com","name":"Jane","address":{"country":"de","city":"Köln"}}})"),
        event("payment_intent.succeeded",
              R"({"id":"pi_1","amount":1500,"amount_received":1200,"currency":"usd","invoice":null,
                  "description":"Lifetime","receipt_email":"bob@example.org","charges":{"data":[{"id":"ch_1"}]}})"),
        event("invoice.paid",
              R"({"id":"in_1","amount_paid":900,"currency":"usd","billing_reason":"subscription_create",
                  "payment_intent":"pi_9","customer_email":"ann@example.com","customer_address":{"country":"fr"},
                  "lines":{"object":"list","data":[
                      {"id":"il_1","description":"1 × Pro","price":{"id":"price_1","nickname":"Pro"}},
                      {"id":"il_2","description":"Tax","price":{"nickname":"Other"}}]}})"),
        event("charge.refunded",
              R"({"id":"ch_1","amount":900,"amount_refunded":500,"currency":"usd","description":"Lifetime",
                  "billing_details":{"address":{"country":"gb"},"email":"x@example.com"}})",
              R"("request":{"id":"req_1"},)"),
        event("charge.dispute.created", R"({"id":"dp_1","amount":700,"currency":"usd","charge":"ch_1"})"),
        event("customer.subscription.created",
              (std::string(R"({"id":"sub_1","status":"trialing",)") + items + "}").c_str()),
        event("customer.subscription.deleted",
              (std::string(R"({"id":"sub_1","status":"canceled","currency":"usd",)") + items + "}").c_str()),
    };
}

// Every path to a member of an object, arrays included.
void memberPaths(const nlohmann::json& value, const nlohmann::json::json_pointer& at,
                 std::vector<nlohmann::json::json_pointer>& paths) {
    if (value.is_object()) {
        for (const auto& [name, member] : value.items()) {
            // The path is recorded before the descent, so a container is listed as well as what it
            // holds.
            paths.push_back(at / name);
            memberPaths(member, at / name, paths);
        }
    } else if (value.is_array()) {
        // An element gets no path of its own, only the members inside it:
        // /data/object/lines/data/0/id is listed, /data/object/lines/data/0 is not. Every listed
        // path therefore ends in a member name.
        for (size_t i = 0; i < value.size(); ++i)
            memberPaths(value[i], at / i, paths);
    }
}

TEST(StripeEventSelection, EveryMemberTheAdapterReadsSurvivesTheSelection) {
    // Kinds that change what a reader makes of a member: gone, null, an expanded object, a numeric text, a
    // text the invoice test looks at, a boolean.
    const nlohmann::json replacements[] = {nullptr, {{"id", "obj_9"}}, "-250", "Subscription update", false};
    for (const nlohmann::json& event : richEvents()) {
        // The untouched event goes in indented and the edited ones compact, so both layouts are
        // read.
        expectSameOutcome(QByteArray::fromStdString(event.dump(2)));
        std::vector<nlohmann::json::json_pointer> paths;
        memberPaths(event, {}, paths);
        for (const auto& path : paths) {
            nlohmann::json without = event;
            // Erasing by name needs an object as parent, which memberPaths ensures. For a
            // top-level member such as /id the parent pointer is empty and stands for the whole
            // event.
            without[path.parent_pointer()].erase(path.back());
            expectSameOutcome(QByteArray::fromStdString(without.dump()));
            for (const nlohmann::json& replacement : replacements) {
                // Starts again from the intact event, so one member differs at a time and the
                // remaining paths stay valid.
                nlohmann::json changed = event;
                changed[path] = replacement;
                expectSameOutcome(QByteArray::fromStdString(changed.dump()));
            }
        }
    }
}

// Random edits of a real-looking delivery: whatever the bytes, both roads refuse or read them alike.
TEST(StripeEventSelection, DamagedDeliveriesFareAsTheWholeDocumentDoes) {
    // The invoice event. Its "×" takes two bytes in UTF-8, so an edit can also split a character.
    const std::string original = richEvents()[2].dump(1);
    // The s suffix keeps the final NUL in the alphabet; built from a plain literal, the string
    // would end before it.
    const std::string alphabet = "{}[],:\"\\u09-.eE+ tfn\x01\x7F\x80\xC3\xA9\xED\xF4\xEF\0"s;
    // The fixed seed lets a failing round come back on the next run.
    std::mt19937 random(20261218);
    for (int round = 0; round < 3000; ++round) {
        std::string text = original;
        const int edits = 1 + static_cast<int>(random() % 3);
        // One to three edits pile up on the same text. Each removes at most one byte, so the text
        // cannot become empty and the modulo by its size below stays defined.
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % text.size();
            const char byte = alphabet[random() % alphabet.size()];
            switch (random() % 4) {
            case 0:
                text[at] = byte;
                break;
            case 1:
                text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte);
                break;
            case 2:
                text.erase(at, 1);
                break;
            default:
                // Copies a run of up to 12 bytes to another place, which can double quotes,
                // brackets or parts of names; substr clips the run at the end of the text.
                text.insert(at, text.substr(random() % text.size(), 1 + random() % 12));
                break;
            }
        }
        expectSameOutcome(QByteArray::fromStdString(text));
    }
}

} // namespace
