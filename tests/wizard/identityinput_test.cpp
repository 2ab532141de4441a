/*
 * Checks how classifyIdentityInput sorts a typed text into a name, a website, an App Store link or
 * a Google Play link, or into nothing when the text is blank. One table pairs each text with the
 * full expected value, including the ID and the URL.
 */
#include "wizard/identityinput.h"

#include <gtest/gtest.h>

namespace {

using Input = IdentityInput;

TEST(ClassifyIdentityInput, Table) {
    struct Case {
        QString text;
        std::optional<IdentityInput> expected;
    };
    const auto url = [](const char* text) { return QUrl(QString::fromUtf8(text)); };
    const QList<Case> cases = {
        {"", std::nullopt},
        {" \n\t ", std::nullopt},
        {"  Tally  ", Input{Input::Name{"Tally"}}},
        {"tally.app budget", Input{Input::Name{"tally.app budget"}}},
        {"Tally", Input{Input::Name{"Tally"}}},
        {"tally.app", Input{Input::Website{url("https://tally.app")}}},
        {"https://apps.apple.com/us/app/tally/id1234567",
         Input{Input::AppStore{"1234567", url("https://apps.apple.com/us/app/tally/id1234567")}}},
        {"https://itunes.apple.com/app/id98765?mt=8",
         Input{Input::AppStore{"98765", url("https://itunes.apple.com/app/id98765?mt=8")}}},
        {"http://eu.APPS.apple.com/app/id55555",
         Input{Input::AppStore{"55555", url("http://eu.APPS.apple.com/app/id55555")}}},
        {"apps.apple.com/app/id1234", Input{Input::Website{url("https://apps.apple.com/app/id1234")}}},
        {"https://apps.apple.com/app/idtally",
         Input{Input::Website{url("https://apps.apple.com/app/idtally")}}},
        {"https://play.google.com/store/apps/details?id=com.tally&hl=en",
         Input{Input::GooglePlay{"com.tally",
                                 url("https://play.google.com/store/apps/details?id=com.tally&hl=en")}}},
        {"https://play.google.com/store/apps/details?id=&id=com.tally",
         Input{Input::Website{url("https://play.google.com/store/apps/details?id=&id=com.tally")}}},
        {"https://m.play.google.com/store/apps/details?id=com.tally",
         Input{Input::Website{url("https://m.play.google.com/store/apps/details?id=com.tally")}}},
        {"https://play.google.com/store", Input{Input::Website{url("https://play.google.com/store")}}},
        {"https://", Input{Input::Name{"https://"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyIdentityInput(c.text), c.expected) << c.text.toStdString();
}

} // namespace
