#pragma once

#include <unicode/locid.h>

// Sets ICU's default locale, the one that stands in for "the current locale", for as long as it lives.
class CurrentLocale {
public:
    explicit CurrentLocale(const char* id)
        : m_previous(icu::Locale::getDefault()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(id), status);
    }
    ~CurrentLocale() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_previous, status);
    }
    CurrentLocale(const CurrentLocale&) = delete;
    CurrentLocale& operator=(const CurrentLocale&) = delete;

private:
    icu::Locale m_previous;
};
