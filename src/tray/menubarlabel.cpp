/*
 * Picks the label by precedence: a flashing sale, then what the mode asks for, with today's total
 * standing in when there is no last sale to show. Figures go through amountLabel, which makes the
 * full and the compact text and applies the privacy mask, so flashes and modes hide amounts alike.
 */
#include "tray/menubarlabel.h"

#include "model/recordenums.h"
#include "shared/widget/money.h"

namespace {

QString amountText(const Money& money, bool showSign, bool compact, bool privacy) {
    Money::FormatOptions options;
    options.showSign = showSign;
    options.compact = compact;
    const QString text = money.formatted(options);
    return privacy ? maskedAmount(text) : text;
}

MenuBarLabel amountLabel(const Money& money, bool showSign, bool privacy) {
    const QString text = amountText(money, showSign, false, privacy);
    // A masked compact figure would still show its magnitude ("$•••K").
    MenuBarLabel label;
    label.text = text;
    label.compactText = privacy ? text : amountText(money, showSign, true, false);
    return label;
}

} // namespace

MenuBarLabel MenuBarLabel::make(MenuBarMode mode, const WidgetSnapshot& snapshot,
                                const std::optional<IngestedSale>& lastSale,
                                const std::optional<IngestedSale>& flashingSale, bool privacy) {
    if (flashingSale)
        return flashLabel(*flashingSale, privacy);
    const Money today{snapshot.todayTotalMinor, snapshot.baseCurrency.toUpper()};
    switch (mode) {
    case MenuBarMode::todayTotal:
        break;
    case MenuBarMode::lastSale:
        // A single sale is shown with its sign and in its app amount; the day's total below goes
        // without a sign.
        if (lastSale)
            return amountLabel(lastSale->appAmount, true, privacy);
        break;
    case MenuBarMode::todayAndCount: {
        MenuBarLabel label = amountLabel(today, false, privacy);
        // The count joins only the full text, so the square icon keeps to the amount. It is added
        // after masking and stays readable in privacy mode: three sales end the text with " · 3".
        label.text += QStringLiteral(" · ") + QString::number(snapshot.todaySalesCount);
        return label;
    }
    case MenuBarMode::iconOnly: {
        // Both texts stay empty, which makes the icon painter draw the symbol and the tooltip fall
        // back to the application's name.
        MenuBarLabel label;
        label.symbol = QStringLiteral("chart.line.uptrend.xyaxis");
        return label;
    }
    }
    return amountLabel(today, false, privacy);
}

MenuBarLabel MenuBarLabel::flashLabel(const IngestedSale& sale, bool privacy) {
    // The sale's kind, not the sign of its amount, picks the arrow and the tone, so the two agree.
    const bool reversal = isReversal(sale.kind);
    MenuBarLabel label = amountLabel(sale.appAmount, true, privacy);
    label.symbol = reversal ? QStringLiteral("arrow.uturn.backward.circle.fill")
                            : QStringLiteral("arrow.up.forward.circle.fill");
    label.tone = reversal ? Tone::reversal : Tone::sale;
    return label;
}

QString MenuBarLabel::toolTip() const {
    return text.isEmpty() ? QStringLiteral("Pennyloft") : text;
}
