/*
 * Checks how SourceLogos::of() turns an app's sources into an ordered list of provider logos and
 * an attention flag. A helper builds each source from short texts and a minute offset, and a table
 * pairs lists of sources with the result they should give. One loop runs the table and names the
 * case in its failures.
 */
#include "apps/sourcelogos.h"

#include <gtest/gtest.h>

namespace {

// A fixed instant, so creation order depends only on the minute offsets.
const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

Source source(const char* provider, int minute, const char* status = "connected", bool primary = false) {
    Source made;
    made.id = QUuid::createUuid();
    made.providerRaw = QString::fromLatin1(provider);
    made.statusRaw = QString::fromLatin1(status);
    made.isPrimary = primary;
    // A larger offset means created later: polar at 9, creem at 2 and paddle at 4 come out as
    // creem, paddle, polar.
    made.createdAt = start.addSecs(60 * minute);
    return made;
}

TEST(SourceLogos, OrderDuplicatesAndAttention) {
    struct Case {
        const char* name;
        std::vector<Source> sources;
        QList<ProviderKind> providers;
        bool needsAttention;
    };
    const Case cases[] = {
        {"no sources", {}, {}, false},
        {"a primary source created later comes first",
         {source("stripe", 0), source("appStore", 5, "connected", true)},
         {ProviderKind::appStore, ProviderKind::stripe},
         false},
        {"two sources of one provider show one logo",
         {source("paddle", 0), source("paddle", 1)},
         {ProviderKind::paddle},
         false},
        {"the earliest created comes first among equals",
         {source("polar", 9), source("creem", 2), source("paddle", 4)},
         {ProviderKind::creem, ProviderKind::paddle, ProviderKind::polar},
         false},
        {"an unknown provider reads as Stripe", {source("square", 0)}, {ProviderKind::stripe}, false},
        {"one error among three gives the mark",
         {source("stripe", 0), source("paddle", 1, "error"), source("polar", 2, "waiting")},
         {ProviderKind::stripe, ProviderKind::paddle, ProviderKind::polar},
         true},
        {"a waiting source alone gives none",
         {source("stripe", 0, "waiting")},
         {ProviderKind::stripe},
         false},
        {"unknown status text is waiting", {source("stripe", 0, "Error")}, {ProviderKind::stripe}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SourceLogos logos = SourceLogos::of(c.sources);
        // EXPECT lets the remaining checks and cases run after a mismatch.
        EXPECT_EQ(logos.providers, c.providers);
        EXPECT_EQ(logos.needsAttention, c.needsAttention);
    }
}

} // namespace
