/*
 * Holds one editing session between the QML sheet and the store. Setters change the draft; those
 * for the app and the period, like new data, also run recompute(), which refreshes the currency
 * and then the totals that the getters read. Target, bar and savability are not stored but derived
 * from the draft on each read. Saving, deleting and cancelling all end in finish(), after which
 * the model writes nothing more to the store.
 */
#include "milestones/goaleditormodel.h"

#include "core/appmodel.h"
#include "design/contrast.h"
#include "design/theme.h"
#include "milestones/amountinput.h"
#include "milestones/goalcardtext.h"
#include "model/calendar.h"
#include "model/clock.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/uuidtext.h"

#include <algorithm>

namespace {

// The order in which periods() offers them.
constexpr std::array allPeriods = {GoalPeriod::day,     GoalPeriod::week, GoalPeriod::month,
                                   GoalPeriod::quarter, GoalPeriod::year, GoalPeriod::allTime};

} // namespace

// The focus flag reads m_draft, not the moved-from parameter, and relies on m_draft being declared
// before it. It is set once, so the field asks for focus only when the sheet opens without an
// amount.
GoalEditorModel::GoalEditorModel(AppModel& appModel, GoalDraft draft, Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_appModel(&appModel)
    , m_draft(std::move(draft))
    , m_inputs(std::move(inputs))
    , m_focusAmount(!m_draft.amount) {
    if (m_draft.amount)
        m_amountText = AmountInput::text(*m_draft.amount);
    recompute();
}

QVariantList GoalEditorModel::apps() const {
    QVariantList list;
    for (const TrackedApp& app : m_inputs.apps)
        list.append(QVariantMap{{"key", uuidText(app.id)}, {"name", app.name}});
    return list;
}

QVariantList GoalEditorModel::periods() const {
    QVariantList list;
    for (const GoalPeriod period : allPeriods)
        list.append(QVariantMap{{"key", storedText(period)}, {"title", periodTitle(period)}});
    return list;
}

QString GoalEditorModel::appKey() const {
    // The empty key reads back as a null id in setApp(), which again means all apps.
    return m_draft.appID ? uuidText(*m_draft.appID) : QString();
}

QString GoalEditorModel::appName() const {
    const TrackedApp* app = GoalEditorRules::selectedApp(m_draft, m_inputs.apps);
    return app ? app->name : QStringLiteral("All apps");
}

QString GoalEditorModel::period() const {
    return storedText(m_draft.period);
}

QColor GoalEditorModel::tint() const {
    const Theme* theme = Theme::instance();
    if (const TrackedApp* app = GoalEditorRules::selectedApp(m_draft, m_inputs.apps))
        return readableTextColor(app->colorHex, Appearance{theme->dark(), theme->highContrast()});
    return theme->accent();
}

QVariantList GoalEditorModel::suggestions() const {
    QVariantList list;
    for (const double amount : m_totals.suggestions) {
        // An amount that Money cannot hold is left out of the list.
        if (const std::optional<Money> money = Money::fromDecimal(amount, m_currency))
            list.append(QVariantMap{{"title", GoalCardText::compactAmount(*money, m_inputs.masked)},
                                    {"amount", amount}});
    }
    return list;
}

double GoalEditorModel::barFraction() const {
    const std::optional<Money> goal = target();
    // canSave() guarantees a target of at least one minor unit, so the division below never meets
    // a missing or zero target. The result is not capped: 150 earned of 100 gives 1.5, and a
    // negative sum gives 0.
    if (!GoalEditorRules::canSave(goal))
        return 0;
    return double(std::max<qint64>(m_totals.soFar, 0)) / double(goal->minor);
}

std::optional<Money> GoalEditorModel::target() const {
    return GoalEditorRules::target(m_draft, m_currency);
}

void GoalEditorModel::setApp(const QString& key) {
    const QUuid id = QUuid::fromString(key);
    // A key that is not a UUID also gives a null id and so selects all apps.
    const std::optional<QUuid> appID = id.isNull() ? std::nullopt : std::optional(id);
    if (appID == m_draft.appID)
        return;
    m_draft.appID = appID;
    recompute();
}

void GoalEditorModel::setPeriod(const QString& period) {
    const std::optional<GoalPeriod> chosen = fromStoredText<GoalPeriod>(period);
    // A text that names no period leaves the draft as it was.
    if (!chosen || *chosen == m_draft.period)
        return;
    m_draft.period = *chosen;
    recompute();
}

void GoalEditorModel::setAmountText(const QString& text) {
    if (text == m_amountText)
        return;
    m_amountText = text;
    // The text stays as typed even when it cannot be read; the amount is then none and canSave()
    // turns false. Both fields are set before the signals, so handlers see them agree.
    m_draft.amount = AmountInput::parse(text, m_currency);
    emit amountTextChanged();
    emit changed();
}

void GoalEditorModel::setAmount(double amount) {
    // There is no check for an unchanged amount, because the text may still differ: a typed "1000"
    // becomes "1,000" in an English locale.
    m_amountText = AmountInput::text(amount);
    m_draft.amount = amount;
    emit amountTextChanged();
    emit changed();
}

void GoalEditorModel::setCelebrate(bool celebrate) {
    if (celebrate == m_draft.celebrate)
        return;
    m_draft.celebrate = celebrate;
    emit changed();
}

void GoalEditorModel::save() {
    const std::optional<Money> goal = target();
    // Returning here leaves the sheet open. The pointer is null once the app model has been
    // destroyed, and a finished sheet must not write a second time.
    if (!GoalEditorRules::canSave(goal) || !m_appModel || m_finished)
        return;
    StoreContext& context = m_appModel->store().mainContext();
    try {
        context.write([&] {
            if (!m_draft.goal) {
                context.insert(GoalEditorRules::created(m_draft, *goal, m_appModel->clock().now()));
                return;
            }
            // Read again: the core may have recorded a reached period while the sheet was open, and
            // writing the copy back would celebrate it twice. A goal deleted meanwhile stays deleted.
            context.editGoal(m_draft.goal->id, [&](RevenueGoal& current) {
                current = GoalEditorRules::applied(current, m_draft, *goal);
            });
        });
    } catch (const std::exception&) {
        // Nothing to show: the sheet closes and the screen shows what the store holds.
    }
    finish();
}

void GoalEditorModel::deleteGoal() {
    // A draft of a new goal has nothing in the store to delete.
    if (!m_draft.goal || !m_appModel || m_finished)
        return;
    try {
        m_appModel->store().mainContext().removeGoal(m_draft.goal->id);
    } catch (const std::exception&) {
        // As with a save: the sheet closes all the same.
    }
    finish();
}

void GoalEditorModel::cancel() {
    finish();
}

void GoalEditorModel::finish() {
    if (m_finished)
        return;
    // Set before the signal, so a handler that calls save() or cancel() again finds the sheet
    // already finished.
    m_finished = true;
    emit finished();
}

void GoalEditorModel::setData(GoalPoints points, RateTable rates) {
    m_inputs.points = std::move(points);
    m_inputs.rates = std::move(rates);
    // The draft is untouched, so an amount being typed survives the arrival of new data.
    recompute();
}

void GoalEditorModel::setMasked(bool masked) {
    if (masked == m_inputs.masked)
        return;
    m_inputs.masked = masked;
    // Masking changes only how suggestions are written, so the totals need no new pass over the
    // points.
    emit changed();
}

void GoalEditorModel::recompute() {
    // The currency comes first because the totals are summed in it.
    m_currency = GoalEditorRules::currency(m_draft, m_inputs.apps, m_inputs.baseCurrency,
                                           m_inputs.preferredBaseCurrency);
    // The amount keeps its number in the new currency.
    static const std::vector<GoalEvaluator::Point> none;
    const QDateTime now = m_appModel ? m_appModel->clock().now() : QDateTime::currentDateTimeUtc();
    // Points may be null until they are loaded and then count as an empty list. That list is a
    // named constant of the same type, so the conditional yields a reference and the whole history
    // is not copied on each change.
    m_totals = GoalEditorRules::totals(m_draft, m_currency, m_inputs.points ? *m_inputs.points : none,
                                       m_inputs.rates, now, Calendar::current());
    emit changed();
}
