#include "shared/widget/graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

QStringList graphemeClusters(const QString& text) {
    QStringList clusters;
    if (text.isEmpty())
        return clusters;
    // Creating a break iterator loads ICU data; each thread keeps one.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!iterator) {
        for (QChar c : text)
            clusters.append(QString(c));
        return clusters;
    }
    const icu::UnicodeString unicode(false, reinterpret_cast<const UChar*>(text.utf16()), text.size());
    iterator->setText(unicode);
    int start = iterator->first();
    for (int end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next())
        clusters.append(text.mid(start, end - start));
    // The iterator keeps a pointer to the text it walked; leave it on a text that outlives this call.
    iterator->setText(icu::UnicodeString());
    return clusters;
}
