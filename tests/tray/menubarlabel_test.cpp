#include "tray/menubarlabel.h"

#include <gtest/gtest.h>

namespace {

WidgetSnapshot todaySnapshot(qint64 totalMinor, qint64 count, const QString& currency = "USD") {
    WidgetSnapshot snapshot = WidgetSnapshot::empty();
    snapshot.baseCurrency = currency;
    snapshot.todayTotalMinor = totalMinor;
    snapshot.todaySalesCount = count;
    return snapshot;
}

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
    const Case cases[] = {
        {"today's total",
         MenuBarMode::todayTotal,
         today,
         none,
         none,
         false,
         {.text = "$1,234.50", .compactText = "$1.2K"}},
        {"total and count",
         MenuBarMode::todayAndCount,
         today,
         none,
         none,
         false,
         {.text = "$1,234.50 · 7", .compactText = "$1.2K"}},
        {"privacy masks the amount, not the count",
         MenuBarMode::todayAndCount,
         today,
         none,
         none,
         true,
         {.text = "$••• · 7", .compactText = "$•••"}},
        {"icon only",
         MenuBarMode::iconOnly,
         today,
         purchase,
         none,
         false,
         {.symbol = "chart.line.uptrend.xyaxis"}},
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
         {.text = "-$4.99", .compactText = "-$5"}},
        {"last sale before any sale shows the total",
         MenuBarMode::lastSale,
         today,
         none,
         none,
         false,
         {.text = "$1,234.50", .compactText = "$1.2K"}},
        {"the empty snapshot",
         MenuBarMode::todayAndCount,
         WidgetSnapshot::empty(),
         none,
         none,
         false,
         {.text = "$0.00 · 0", .compactText = "$0"}},
        {"a lower-case currency",
         MenuBarMode::todayTotal,
         todaySnapshot(2000, 1, "usd"),
         none,
         none,
         false,
         {.text = "$20.00", .compactText = "$20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuBarLabel label = MenuBarLabel::make(c.mode, c.snapshot, c.last, c.flashing, c.privacy);
        EXPECT_EQ(label.symbol.toStdString(), c.expected.symbol.toStdString());
        EXPECT_EQ(label.text.toStdString(), c.expected.text.toStdString());
        EXPECT_EQ(label.compactText.toStdString(), c.expected.compactText.toStdString());
        EXPECT_EQ(label.tone, c.expected.tone);
    }
}

TEST(MenuBarLabel, TooltipIsTheTextOrTheName) {
    EXPECT_EQ(MenuBarLabel{.text = "$1,234.50 · 7"}.toolTip(), "$1,234.50 · 7");
    EXPECT_EQ(MenuBarLabel{.symbol = "chart.line.uptrend.xyaxis"}.toolTip(), "Pennyloft");
}
