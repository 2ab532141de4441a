#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <cstdlib>

namespace {

// Texts are checked in US English in one fixed time zone, whatever the machine's settings.
class EnglishLocale : public testing::Environment {
public:
    void SetUp() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
};

const auto* const environment = testing::AddGlobalTestEnvironment(new EnglishLocale);

} // namespace
