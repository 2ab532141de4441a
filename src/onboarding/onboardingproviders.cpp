/*
 * Splits the provider catalogue into two rows of stored names and builds one accessible sentence
 * from the display names. Both rows are cut from the same freshly built list, so together they
 * hold each provider once. The sentence goes through ICU's list formatter, with a plain comma join
 * when that fails.
 */
#include "onboarding/onboardingproviders.h"

#include "model/providerkind.h"

#include <unicode/listformatter.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace {

// Names 0 to 5 form the first row and the rest the second. QList's first() and sliced() need at
// least this many entries, so the catalogue must not shrink below six.
constexpr qsizetype rowLength = 6;

QStringList allStoredNames() {
    QStringList names;
    for (ProviderKind kind : allCases<ProviderKind>())
        names << storedText(kind);
    return names;
}

// Both string types hold UTF-16, so no conversion is needed; the length counts code units, not
// characters.
icu::UnicodeString icuText(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

// The names joined with commas as a fallback, should ICU have no list format for the locale.
QString joinedNames(const std::vector<icu::UnicodeString>& names) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::ListFormatter> formatter(icu::ListFormatter::createInstance(
        icu::Locale::getDefault(), ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
    icu::UnicodeString joined;
    if (U_SUCCESS(status) && formatter)
        formatter->format(names.data(), int32_t(names.size()), joined, status);
    // Checked again because formatting can fail even after the formatter was created.
    if (!formatter || U_FAILURE(status)) {
        QStringList plain;
        for (const icu::UnicodeString& name : names)
            plain << QString(reinterpret_cast<const QChar*>(name.getBuffer()), name.length());
        return plain.join(QStringLiteral(", "));
    }
    return QString(reinterpret_cast<const QChar*>(joined.getBuffer()), joined.length());
}

} // namespace

QStringList OnboardingProviders::firstRow() {
    return allStoredNames().first(rowLength);
}

QStringList OnboardingProviders::secondRow() {
    return allStoredNames().sliced(rowLength);
}

QString OnboardingProviders::accessibleName() {
    std::vector<icu::UnicodeString> names;
    for (ProviderKind kind : allCases<ProviderKind>())
        names.push_back(icuText(displayName(kind)));
    return QStringLiteral("Works with ") + joinedNames(names);
}
