#pragma once

#include "core/fanout/sharerequest.h"
#include "model/storedenum.h"

#include <QSize>

// The card's size; it is laid out at this size and rendered at scale 1, so the PNG has exactly these pixels.
enum class ShareFormat { landscape, square, story };
template <> struct StoredNames<ShareFormat> {
    static constexpr std::array<std::string_view, 3> names = {"landscape", "square", "story"};
};

enum class ShareStyle { celebrate, minimal, bold, receipt, orchard };
template <> struct StoredNames<ShareStyle> {
    static constexpr std::array<std::string_view, 5> names = {"celebrate", "minimal", "bold", "receipt",
                                                              "orchard"};
};

enum class ShareAmountMode { exact, rounded, hidden };
template <> struct StoredNames<ShareAmountMode> {
    static constexpr std::array<std::string_view, 3> names = {"exact", "rounded", "hidden"};
};

QSize cardSize(ShareFormat format);

// The studio's choices; the preview is keyed on their equality.
struct ShareOptions {
    ShareTemplate shareTemplate = ShareTemplate::sale;
    ShareFormat format = ShareFormat::square;
    ShareAmountMode amountMode = ShareAmountMode::exact;
    bool showApp = true;
    bool dark = false;
    bool showFooter = true;
    ShareStyle style = ShareStyle::celebrate;

    bool operator==(const ShareOptions&) const = default;
};
