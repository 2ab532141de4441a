#pragma once

#include <QLocale>

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <cstdlib>
#include <ctime>

// Texts are checked in US English in one fixed time zone, whatever the machine's settings. A suite adds it
// once with testing::AddGlobalTestEnvironment.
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
