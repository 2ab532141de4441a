/*
 * Runs one table of inputs through MenuBarLabel::make and compares the symbol, both texts and the
 * tone with what the row expects. Two small builders supply a snapshot of today's figures and a
 * sale, so a row only says what differs: the mode, the last sale, the sale being flashed and
 * privacy. A flashing sale wins over the mode, and privacy hides digits but neither count, sign
 * nor arrow. The tooltip is tested apart, on a label filled in by hand.
 */
#include "tray/menubarlabel.h"

#include <gtest/gtest.h>

namespace {

// Amounts are in minor units, so 123450 stands for $1,234.50. The fields not set here keep what
// WidgetSnapshot::empty() gives them.
WidgetSnapshot todaySnapshot(qint64 totalMinor, qint64 count, const QString& currency = "USD") {
    WidgetSnapshot snapshot = WidgetSnapshot::empty();
    snapshot.baseCurrency = currency;
    snapshot.todayTotalMinor = totalMinor;
    snapshot.todaySalesCount = count;
    return snapshot;
}

// All three amounts are the same USD value, so no row depends on a conversion. The sign isn't
// derived from the kind: a caller has to pass a negative amount for a refund or chargeback.
IngestedSale sale(qint64 minor, SaleKind kind = SaleKind::purchase) {
    IngestedSale sale;
    sale.id = "s";
    sale.kind = kind;
    sale.appAmount = {minor, "USD"};
    sale.amount = sale.appAmount;
    sale.baseAmount = sale.appAmount;
    return sale;
}

} // namespace

TEST(MenuBarLabel, EachModeFlashAndPrivacy) {
    using Tone = MenuBarLabel::Tone;
    const WidgetSnapshot today = todaySnapshot(123450, 7);
    // An empty optional in the last column means no sale has come in yet; in the flashing column
    // it means no flash is running.
    const std::optional<IngestedSale> none;
    const std::optional<IngestedSale> purchase = sale(499);
    const std::optional<IngestedSale> refund = sale(-499, SaleKind::refund);
    const std::optional<IngestedSale> chargeback = sale(-1250, SaleKind::chargeback);
    struct Case {
        const char* name;
        MenuBarMode mode;
        WidgetSnapshot snapshot;
        std::optional<IngestedSale> last;
        std::optional<IngestedSale> flashing;
        bool privacy;
        MenuBarLabel expected;
    };
    // The compact text shows at most one decimal and no trailing zero: 1234.50 becomes $1.2K,
    // 12.50 becomes $12.5, and 4.99 rounds to $5. A row with a flash passes the same sale as last
    // and flashing, while the row for a refund after its flash passes it as last alone, and then
    // expects no symbol and the plain tone.
    const Case cases[] = {
        {"today's total",
         MenuBarMode::todayTotal,
         today,
         none,
         none,
         false,
         {.symbol = "", .text = "$1,234.50", .compactText = "$1.2K", .tone = MenuBarLabel::Tone::plain}},
        {"total and count",
         MenuBarMode::todayAndCount,
         today,
         none,
         none,
         false,
         {.symbol = "", .text = "$1,234.50 · 7", .compactText = "$1.2K", .tone = MenuBarLabel::Tone::plain}},
        {"privacy masks the amount, not the count",
         MenuBarMode::todayAndCount,
         today,
         none,
         none,
         true,
         {.symbol = "", .text = "$••• · 7", .compactText = "$•••", .tone = MenuBarLabel::Tone::plain}},
        {"icon only",
         MenuBarMode::iconOnly,
         today,
         purchase,
         none,
         false,
         {.symbol = "chart.line.uptrend.xyaxis",
          .text = "",
          .compactText = "",
          .tone = MenuBarLabel::Tone::plain}},
        {"a sale flashes over icon only",
         MenuBarMode::iconOnly,
         today,
         purchase,
         purchase,
         false,
         {.symbol = "arrow.up.forward.circle.fill",
          .text = "+$4.99",
          .compactText = "+$5",
          .tone = Tone::sale}},
        {"a refund flashes with the turning arrow",
         MenuBarMode::todayTotal,
         today,
         refund,
         refund,
         false,
         {.symbol = "arrow.uturn.backward.circle.fill",
          .text = "-$4.99",
          .compactText = "-$5",
          .tone = Tone::reversal}},
        {"a chargeback is a reversal too",
         MenuBarMode::todayAndCount,
         today,
         chargeback,
         chargeback,
         false,
         {.symbol = "arrow.uturn.backward.circle.fill",
          .text = "-$12.50",
          .compactText = "-$12.5",
          .tone = Tone::reversal}},
        {"a flash in privacy keeps its arrow and sign",
         MenuBarMode::todayTotal,
         today,
         purchase,
         purchase,
         true,
         {.symbol = "arrow.up.forward.circle.fill",
          .text = "+$•••",
          .compactText = "+$•••",
          .tone = Tone::sale}},
        {"last sale keeps a refund's sign after its flash",
         MenuBarMode::lastSale,
         today,
         refund,
         none,
         false,
         {.symbol = "", .text = "-$4.99", .compactText = "-$5", .tone = MenuBarLabel::Tone::plain}},
        {"last sale before any sale shows the total",
         MenuBarMode::lastSale,
         today,
         none,
         none,
         false,
         {.symbol = "", .text = "$1,234.50", .compactText = "$1.2K", .tone = MenuBarLabel::Tone::plain}},
        {"the empty snapshot",
         MenuBarMode::todayAndCount,
         WidgetSnapshot::empty(),
         none,
         none,
         false,
         {.symbol = "", .text = "$0.00 · 0", .compactText = "$0", .tone = MenuBarLabel::Tone::plain}},
        {"a lower-case currency",
         MenuBarMode::todayTotal,
         todaySnapshot(2000, 1, "usd"),
         none,
         none,
         false,
         {.symbol = "", .text = "$20.00", .compactText = "$20", .tone = MenuBarLabel::Tone::plain}},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the expectations below are shared by all rows.
        SCOPED_TRACE(c.name);
        const MenuBarLabel label = MenuBarLabel::make(c.mode, c.snapshot, c.last, c.flashing, c.privacy);
        // Compared as std::string so that a mismatch is printed as readable text.
        EXPECT_EQ(label.symbol.toStdString(), c.expected.symbol.toStdString());
        EXPECT_EQ(label.text.toStdString(), c.expected.text.toStdString());
        EXPECT_EQ(label.compactText.toStdString(), c.expected.compactText.toStdString());
        EXPECT_EQ(label.tone, c.expected.tone);
    }
}

// With a text the tooltip repeats it. In icon-only mode the text is empty, and the application's
// name stands in, not the symbol's identifier.
TEST(MenuBarLabel, TooltipIsTheTextOrTheName) {
    MenuBarLabel label;
    label.text = "$1,234.50 · 7";
    EXPECT_EQ(label.toolTip(), "$1,234.50 · 7");
    label.text.clear();
    label.symbol = "chart.line.uptrend.xyaxis";
    EXPECT_EQ(label.toolTip(), "Pennyloft");
}
