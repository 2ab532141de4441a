/*
 * Checks that an audit stored in a Source reads back equal, while a Source without one, or with
 * bytes that are not exactly one complete verdict, reads as notApplicable.
 */
#include "providers/sourcekeyaudit.h"

#include "model/source.h"

#include <gtest/gtest.h>

TEST(SourceKeyAudit, StoredAuditRoundTripsAndBrokenOnesReadAsNotApplicable) {
    Source source;
    EXPECT_EQ(keyAudit(source), KeyAudit::notApplicable());
    setKeyAudit(source, KeyAudit::verifiedReadOnly({"charges.read"}));
    EXPECT_EQ(keyAudit(source), KeyAudit::verifiedReadOnly({"charges.read"}));
    for (const char* stored :
         {"", "{", "[]", R"({"rejected":{}})", R"({"rejected":{"reason":"x"},"notApplicable":{}})"}) {
        SCOPED_TRACE(stored);
        source.keyAuditData = QByteArray(stored);
        EXPECT_EQ(keyAudit(source), KeyAudit::notApplicable());
    }
}
