/*
 * Holds the wording and symbol names of the studio's choices and packs them into variant lists for
 * the option panes. For most lists, entries walks the enum values, asks a choice function for
 * label and symbol, and lets entry build the map. The "value" in a map is the same stored text the
 * studio model's string setters parse, so a pane can hand it straight back.
 */
#include "sharing/sharechoices.h"

#include <QVariantMap>

namespace {

// What one case shows in a pane. The symbol is empty for amount modes, which have none.
struct Choice {
    QString label;
    QString symbol;
};

// The switch has no default, so a compiler that warns about unhandled cases will point here when a
// template is added. A value outside the enum gets an empty choice.
Choice templateChoice(ShareTemplate shareTemplate) {
    switch (shareTemplate) {
    case ShareTemplate::sale:
        return {QStringLiteral("Sale"), QStringLiteral("dollarsign.circle")};
    case ShareTemplate::milestone:
        return {QStringLiteral("Milestone"), QStringLiteral("trophy")};
    case ShareTemplate::recap:
        return {QStringLiteral("Daily recap"), QStringLiteral("chart.line.uptrend.xyaxis")};
    }
    return {};
}

Choice styleChoice(ShareStyle style) {
    switch (style) {
    case ShareStyle::celebrate:
        return {QStringLiteral("Celebrate"), QStringLiteral("party.popper")};
    case ShareStyle::minimal:
        return {QStringLiteral("Minimal"), QStringLiteral("textformat.size")};
    case ShareStyle::bold:
        return {QStringLiteral("Bold"), QStringLiteral("circle.lefthalf.filled")};
    case ShareStyle::receipt:
        return {QStringLiteral("Receipt"), QStringLiteral("scroll")};
    case ShareStyle::orchard:
        return {QStringLiteral("Orchard"), QStringLiteral("tree")};
    }
    return {};
}

Choice formatChoice(ShareFormat format) {
    switch (format) {
    case ShareFormat::landscape:
        return {QStringLiteral("Post"), QStringLiteral("rectangle")};
    case ShareFormat::square:
        return {QStringLiteral("Square"), QStringLiteral("square")};
    case ShareFormat::story:
        return {QStringLiteral("Story"), QStringLiteral("rectangle.portrait")};
    }
    return {};
}

QString amountLabel(ShareAmountMode mode) {
    switch (mode) {
    case ShareAmountMode::exact:
        return QStringLiteral("Exact");
    case ShareAmountMode::rounded:
        return QStringLiteral("Rounded");
    case ShareAmountMode::hidden:
        return QStringLiteral("Hidden");
    }
    return {};
}

// The case goes out under its stored name, not its number: ShareFormat::story becomes "story",
// "Story" and "rectangle.portrait".
template <typename Enum> QVariantMap entry(Enum value, const Choice& choice) {
    return {{QStringLiteral("value"), storedText(value)},
            {QStringLiteral("label"), choice.label},
            {QStringLiteral("symbol"), choice.symbol}};
}

// Takes a plain function pointer, so `choice` can be a named function or a lambda without
// captures. The result follows the order of `values`, and an empty list gives an empty list.
template <typename Enum> QVariantList entries(const QList<Enum>& values, Choice (*choice)(Enum)) {
    QVariantList list;
    for (Enum value : values)
        list.append(entry(value, choice(value)));
    return list;
}

// Copies the cases into the QList that entries expects. Callers must name the enum, as there is no
// argument to deduce it from.
template <typename Enum> QList<Enum> casesOf() {
    const auto cases = allCases<Enum>();
    return QList<Enum>(cases.begin(), cases.end());
}

} // namespace

namespace ShareChoices {

QString templateLabel(ShareTemplate shareTemplate) {
    return templateChoice(shareTemplate).label;
}

// The pixel sizes are written out by hand and have to be changed together with cardSize, since
// nothing ties the two.
QString formatCaption(ShareFormat format) {
    switch (format) {
    case ShareFormat::landscape:
        return QStringLiteral("1200 × 675 · X, LinkedIn");
    case ShareFormat::square:
        return QStringLiteral("1080 × 1080");
    case ShareFormat::story:
        return QStringLiteral("1080 × 1920 · Stories");
    }
    return {};
}

QString amountCaption(ShareAmountMode mode) {
    switch (mode) {
    case ShareAmountMode::exact:
        return QStringLiteral("Shows the exact amount.");
    case ShareAmountMode::rounded:
        return QStringLiteral("Rounded down, e.g. \"$1K+\".");
    case ShareAmountMode::hidden:
        return QStringLiteral("No amount, e.g. \"New sale!\".");
    }
    return {};
}

QVariantList templates(const QList<ShareTemplate>& available) {
    return entries(available, templateChoice);
}

QVariantList styles() {
    return entries(casesOf<ShareStyle>(), styleChoice);
}

QVariantList formats() {
    return entries(casesOf<ShareFormat>(), formatChoice);
}

QVariantList amountModes() {
    // The enum is named because it cannot be deduced from a lambda; once it is fixed, the lambda
    // converts to the function pointer.
    return entries<ShareAmountMode>(casesOf<ShareAmountMode>(), [](ShareAmountMode mode) {
        return Choice{amountLabel(mode), {}};
    });
}

// Written by hand because the appearance is a bool in ShareOptions, without stored names. The
// studio model's setDark takes that bool, so "dark" and "light" have to be translated before they
// reach it.
QVariantList appearances() {
    return {QVariantMap{{QStringLiteral("value"), QStringLiteral("dark")},
                        {QStringLiteral("label"), QStringLiteral("Dark")},
                        {QStringLiteral("symbol"), QStringLiteral("moon.fill")}},
            QVariantMap{{QStringLiteral("value"), QStringLiteral("light")},
                        {QStringLiteral("label"), QStringLiteral("Light")},
                        {QStringLiteral("symbol"), QStringLiteral("sun.max.fill")}}};
}

} // namespace ShareChoices
