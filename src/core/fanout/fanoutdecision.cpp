/*
 * Decides from one sale, its milestone and the settings what goes out, without showing or storing
 * anything. A pause or an unwanted sandbox sale ends the decision early; quiet hours then hold
 * back the notification and the sound, but not the island card.
 */
#include "core/fanout/fanoutdecision.h"

#include "platform/userdefaults.h"

bool evaluatesMilestone(const IngestedSale& sale) {
    return sale.environment == SaleEnvironment::production && sale.baseAmount.minor >= 1;
}

bool celebrationsEnabled(const UserDefaults& defaults) {
    return defaults.boolean(QStringLiteral("milestoneCelebrations")) != false;
}

FanOutDecision decideFanOut(const FanOutInput& input) {
    const IngestedSale& sale = input.sale;
    const AlertPolicy::Settings& settings = input.settings;
    const bool production = sale.environment == SaleEnvironment::production;
    FanOutDecision decision;
    // Set before the suppression check, so a pause stops neither the record nor the flash.
    decision.recordLastSale = production;
    decision.flash = production && !input.reducedMotion;

    const bool suppressed = (!production && !settings.sandboxAlerts) ||
                            (settings.pausedUntil && *settings.pausedUntil > input.now);
    if (suppressed)
        return decision;

    const bool quiet = settings.isQuietTime(input.now, input.zone);
    decision.showIsland =
        settings.alertStyle != AlertStyle::notification && sale.kind != SaleKind::cancellation;
    decision.notify = sale.notificationsEnabled && settings.alertStyle != AlertStyle::island && !quiet;
    decision.playSound = settings.soundEnabled && sale.soundEnabled && !quiet &&
                         sale.kind != SaleKind::trialStarted && sale.kind != SaleKind::cancellation &&
                         !isReversal(sale.kind);
    // Decided last, because a celebration needs a card or a notification beside it: in quiet hours
    // with the notification style both are false, and so is this.
    decision.celebrate = input.milestone &&
                         !std::holds_alternative<Milestone::FirstSaleOfDay>(input.milestone->value) &&
                         input.celebrationsEnabled && (decision.showIsland || decision.notify);
    return decision;
}
