#pragma once

#include "model/ingestedsale.h"
#include "model/preferences.h"
#include "shared/widget/widgetsnapshot.h"

#include <QString>

#include <optional>

// What the tray item shows for today's revenue: a symbol, a text, or both while a new sale flashes. Pure, so
// the same figures always give the same label.
struct MenuBarLabel {
    // How the tray icon tints its tile: a new sale or a reversal flashing, else neither.
    enum class Tone { plain, sale, reversal };

    QString symbol;      // empty for a label of text only
    QString text;        // empty for a label of the symbol only
    QString compactText; // the figure shortened for a square icon; empty when there is no figure
    Tone tone = Tone::plain;

    bool operator==(const MenuBarLabel&) const = default;

    // The flashing sale wins over every mode.
    static MenuBarLabel make(MenuBarMode mode, const WidgetSnapshot& snapshot,
                             const std::optional<IngestedSale>& lastSale,
                             const std::optional<IngestedSale>& flashingSale, bool privacy);
    // The sale's arrow and its signed amount in the app's currency.
    static MenuBarLabel flashLabel(const IngestedSale& sale, bool privacy);

    // The tray's tooltip: the label's text in full, or the application's name beside a symbol alone.
    QString toolTip() const;
};
