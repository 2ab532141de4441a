#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <memory>

// Dates as the dashboards write them, in the current (ICU default) locale.

// How long ago a moment was, in the largest calendar unit of the difference that is not 0: "yesterday" and
// "5 minutes ago" when relaxed, "5 min. ago" when compact. One formatter per style, made once.
class RelativeTimeFormatter {
public:
    enum class Style { relaxed, compact };

    RelativeTimeFormatter();
    ~RelativeTimeFormatter();
    RelativeTimeFormatter(const RelativeTimeFormatter&) = delete;
    RelativeTimeFormatter& operator=(const RelativeTimeFormatter&) = delete;

    // The formatters of the locale current when it is first used.
    static const RelativeTimeFormatter& shared();

    QString text(const QDateTime& moment, const QDateTime& now, const QTimeZone& zone, Style style) const;

private:
    struct Formatters;
    std::unique_ptr<Formatters> m_formatters;
};

// A moment in `zone` by an ICU skeleton ("EEEEMMMMd", "MMMd", "j" …): the locale picks order and punctuation.
QString skeletonDateText(const QDateTime& moment, const QTimeZone& zone, const char* skeleton);

// A moment in `zone` in the locale's medium date and short time ("Mar 10, 2026, 3:05 PM").
QString mediumDateShortTimeText(const QDateTime& moment, const QTimeZone& zone);
