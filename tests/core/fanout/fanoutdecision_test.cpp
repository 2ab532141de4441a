/*
 * Pins what a sale sets off: island, celebration, notification, sound, last sale and flash. One
 * large table starts each case from the same plain input, applies a change to it and compares the
 * complete decision, so a side effect on another output also fails. Two smaller tests cover the
 * questions answered apart from decideFanOut: whether a sale is checked for a milestone at all,
 * and whether celebrations are switched on.
 */
#include "core/fanout/fanoutdecision.h"

#include "platform/userdefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QTimeZone zone("Europe/Berlin");
// Outside the 22:00 to 08:00 window, so that quiet hours matter only in cases that move the time.
const QDateTime noon(QDate(2026, 6, 10), QTime(12, 0), zone);

// A production purchase that nothing holds back. The fields not set here keep their FanOutInput
// defaults, and the table depends on them: no milestone, celebrations enabled, motion not reduced,
// and notifications and sound on for the app.
FanOutInput baseInput() {
    FanOutInput input;
    input.sale.id = "sale-1";
    input.sale.kind = SaleKind::purchase;
    input.sale.environment = SaleEnvironment::production;
    input.sale.baseAmount = {999, "USD"};
    input.sale.appAmount = {999, "USD"};
    input.settings = {.alertStyle = AlertStyle::both,
                      .soundEnabled = true,
                      .sandboxAlerts = false,
                      .pausedUntil = std::nullopt,
                      .quietHoursEnabled = false,
                      .quietStartMinutes = 1320,
                      .quietEndMinutes = 480};
    input.now = noon;
    input.zone = zone;
    return input;
}

// The two milestones differ in effect: a record day is celebrated, the first sale of a day is not.
const Milestone recordDay{Milestone::RecordDay{Money{5000, "USD"}}};
const Milestone firstSale{Milestone::FirstSaleOfDay{}};

// island, celebrate, notify, sound, last sale, flash
FanOutDecision outcome(bool island, bool celebrate, bool notify, bool sound, bool last, bool flash) {
    // The values are passed on by position and are all bool, so two swapped columns still compile
    // and show up only as failing cases.
    return {island, celebrate, notify, sound, last, flash};
}

} // namespace

TEST(FanOutDecision, Table) {
    using Change = std::function<void(FanOutInput&)>;
    // These helpers return the change instead of making it. They capture their arguments by value
    // because the returned function runs in the loop at the end, long after the helper has
    // returned.
    const auto kind = [](SaleKind k) { return [k](FanOutInput& in) { in.sale.kind = k; }; };
    const auto style = [](AlertStyle s) { return [s](FanOutInput& in) { in.settings.alertStyle = s; }; };
    const auto quiet = [](qint64 start, qint64 end, QTime at) {
        return [=](FanOutInput& in) {
            in.settings.quietHoursEnabled = true;
            in.settings.quietStartMinutes = start;
            in.settings.quietEndMinutes = end;
            // Keeps the date and replaces only the wall clock, since a window makes sense only
            // together with the time it is tested at.
            in.now = QDateTime(noon.date(), at, zone);
        };
    };
    // Applies the changes in the order given, so a later one can override an earlier one.
    const auto all = [](std::vector<Change> changes) {
        return [changes](FanOutInput& in) {
            for (const Change& change : changes)
                change(in);
        };
    };
    struct Case {
        const char* name;
        Change change;
        FanOutDecision expected;
    };
    // Each output has its own conditions. Quiet hours take away notification and sound but leave
    // the island. A pause takes away all alerts yet keeps the last sale and the flash, and it
    // holds only while its end is later than now: one second ahead silences, an end equal to now
    // does not. A cancellation shows no island, and together with trial starts, refunds and
    // chargebacks it makes no sound.
    const Case cases[] = {
        {"purchase, both", [](FanOutInput&) {}, outcome(true, false, true, true, true, true)},
        {"renewal", kind(SaleKind::renewal), outcome(true, false, true, true, true, true)},
        {"subscription started", kind(SaleKind::subscriptionStarted), outcome(true, false, true, true, true, true)},
        {"trial converted", kind(SaleKind::trialConverted), outcome(true, false, true, true, true, true)},
        {"other", kind(SaleKind::other), outcome(true, false, true, true, true, true)},
        {"trial started: no sound", kind(SaleKind::trialStarted), outcome(true, false, true, false, true, true)},
        {"refund: no sound", kind(SaleKind::refund), outcome(true, false, true, false, true, true)},
        {"chargeback: no sound", kind(SaleKind::chargeback), outcome(true, false, true, false, true, true)},
        {"cancellation: notification only", kind(SaleKind::cancellation),
         outcome(false, false, true, false, true, true)},
        {"island style", style(AlertStyle::island), outcome(true, false, false, true, true, true)},
        {"island style, refund", all({style(AlertStyle::island), kind(SaleKind::refund)}),
         outcome(true, false, false, false, true, true)},
        {"island style, cancellation", all({style(AlertStyle::island), kind(SaleKind::cancellation)}),
         outcome(false, false, false, false, true, true)},
        {"notification style", style(AlertStyle::notification), outcome(false, false, true, true, true, true)},
        {"notification style, cancellation", all({style(AlertStyle::notification), kind(SaleKind::cancellation)}),
         outcome(false, false, true, false, true, true)},

        {"sandbox with sandbox alerts off: nothing at all",
         [](FanOutInput& in) { in.sale.environment = SaleEnvironment::sandbox; },
         outcome(false, false, false, false, false, false)},
        {"test sale with sandbox alerts on: alerts, but no last sale or flash",
         [](FanOutInput& in) {
             // The sandbox case above gets nothing because the switch is off. With the switch on
             // the alerts come through, but a sale outside production still must not become the
             // last sale or flash.
             in.sale.environment = SaleEnvironment::test;
             in.settings.sandboxAlerts = true;
         },
         outcome(true, false, true, true, false, false)},
        {"paused until later: silent, still the last sale and flashing",
         [](FanOutInput& in) { in.settings.pausedUntil = noon.addSecs(1); },
         outcome(false, false, false, false, true, true)},
        {"paused until later also silences a milestone",
         [](FanOutInput& in) {
             // The milestone alone would celebrate; it falls silent because the pause has removed
             // both the island and the notification.
             in.settings.pausedUntil = noon.addSecs(60);
             in.milestone = recordDay;
         },
         outcome(false, false, false, false, true, true)},
        {"a pause ending now is over", [](FanOutInput& in) { in.settings.pausedUntil = noon; },
         outcome(true, false, true, true, true, true)},

        {"quiet hours over midnight at 23:00", quiet(1320, 480, QTime(23, 0)),
         outcome(true, false, false, false, true, true)},
        {"quiet hours over midnight at 07:59", quiet(1320, 480, QTime(7, 59)),
         outcome(true, false, false, false, true, true)},
        {"quiet hours over midnight at 08:00", quiet(1320, 480, QTime(8, 0)),
         outcome(true, false, true, true, true, true)},
        {"quiet window with start equal to end is never quiet", quiet(600, 600, QTime(10, 0)),
         outcome(true, false, true, true, true, true)},
        {"island style in quiet hours", all({style(AlertStyle::island), quiet(1320, 480, QTime(23, 0))}),
         outcome(true, false, false, false, true, true)},
        {"quiet hours off", all({quiet(1320, 480, QTime(23, 0)), [](FanOutInput& in) {
                                     // Runs after quiet() has switched the hours on, so 23:00 lies
                                     // inside the window and only the flag makes the difference.
                                     in.settings.quietHoursEnabled = false;
                                 }}),
         outcome(true, false, true, true, true, true)},

        {"app notifications off", [](FanOutInput& in) { in.sale.notificationsEnabled = false; },
         outcome(true, false, false, true, true, true)},
        {"app sound off", [](FanOutInput& in) { in.sale.soundEnabled = false; },
         outcome(true, false, true, false, true, true)},
        {"sounds off", [](FanOutInput& in) { in.settings.soundEnabled = false; },
         outcome(true, false, true, false, true, true)},

        {"milestone celebrated", [](FanOutInput& in) { in.milestone = recordDay; },
         outcome(true, true, true, true, true, true)},
        {"first sale of the day is never celebrated", [](FanOutInput& in) { in.milestone = firstSale; },
         outcome(true, false, true, true, true, true)},
        {"celebrations switched off",
         [](FanOutInput& in) {
             // The milestone is still set, so the missing celebration comes from the switch alone.
             in.milestone = recordDay;
             in.celebrationsEnabled = false;
         },
         outcome(true, false, true, true, true, true)},
        {"celebration with a notification alone",
         all({style(AlertStyle::notification), [](FanOutInput& in) { in.milestone = recordDay; }}),
         outcome(false, true, true, true, true, true)},
        {"no island and no notification: no celebration",
         all({style(AlertStyle::notification), [](FanOutInput& in) {
                  // The style removes the island and this removes the notification, which leaves a
                  // celebration nothing to go with. The sound is still expected: it depends on
                  // neither of the two.
                  in.milestone = recordDay;
                  in.sale.notificationsEnabled = false;
              }}),
         outcome(false, false, false, true, true, true)},
        {"celebration with the island in quiet hours",
         all({quiet(1320, 480, QTime(23, 0)), [](FanOutInput& in) { in.milestone = recordDay; }}),
         outcome(true, true, false, false, true, true)},

        {"reduced motion: the last sale but no flash", [](FanOutInput& in) { in.reducedMotion = true; },
         outcome(true, false, true, true, true, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new input for each case, so that no change leaks into the next one.
        FanOutInput input = baseInput();
        c.change(input);
        EXPECT_EQ(decideFanOut(input), c.expected);
    }
}

// A milestone needs a production sale with a base amount above zero: one minor unit is enough,
// while zero and a refund's negative amount are not.
TEST(FanOutDecision, MilestonesOnlyForProductionSalesThatBringMoney) {
    FanOutInput input = baseInput();
    EXPECT_TRUE(evaluatesMilestone(input.sale));
    input.sale.baseAmount.minor = 1;
    EXPECT_TRUE(evaluatesMilestone(input.sale));
    input.sale.baseAmount.minor = 0;
    EXPECT_FALSE(evaluatesMilestone(input.sale));
    input.sale.baseAmount.minor = -500;
    EXPECT_FALSE(evaluatesMilestone(input.sale));
    // Back to a positive amount, so that only the environment can be the reason for the refusal.
    input.sale.baseAmount.minor = 999;
    input.sale.environment = SaleEnvironment::sandbox;
    EXPECT_FALSE(evaluatesMilestone(input.sale));
}

// Only a stored bool false switches celebrations off. A missing value, the string "no" and the
// integer 0 all leave them on, so a value of the wrong type cannot disable them.
TEST(FanOutDecision, CelebrationsAreOffOnlyWhenStoredAsFalse) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.json"));
    EXPECT_TRUE(celebrationsEnabled(defaults));
    defaults.set("milestoneCelebrations", QString("no"));
    EXPECT_TRUE(celebrationsEnabled(defaults));
    defaults.set("milestoneCelebrations", qint64(0));
    EXPECT_TRUE(celebrationsEnabled(defaults));
    defaults.set("milestoneCelebrations", true);
    EXPECT_TRUE(celebrationsEnabled(defaults));
    defaults.set("milestoneCelebrations", false);
    EXPECT_FALSE(celebrationsEnabled(defaults));
}
