/*
 * Hashes and titles a milestone by visiting its variant with one lambda per alternative, so an
 * alternative added without a lambda in both places does not compile.
 */
#include "model/milestone.h"

namespace {

// Inherits from all the lambdas and brings their call operators into one overload set, from which
// the visit picks by type.
template <class... Cases> struct Overloaded : Cases... { using Cases::operator()...; };
// Clang 14 does not deduce aggregate templates by itself.
template <class... Cases> Overloaded(Cases...) -> Overloaded<Cases...>;

} // namespace

size_t qHash(const Milestone& milestone, size_t seed) noexcept {
    // The alternative's index goes into the hash so that a record day and an all-time threshold of
    // the same amount do not hash alike merely for sharing it.
    const size_t kind = milestone.value.index();
    return std::visit(
        Overloaded{
            [&](const Milestone::RecordDay& day) { return qHashMulti(seed, kind, day.total); },
            [&](const Milestone::AllTimeTotal& reached) { return qHashMulti(seed, kind, reached.threshold); },
            [&](const Milestone::Goal& goal) { return qHashMulti(seed, kind, goal.title); },
            [&](const Milestone::FirstSaleOfDay&) { return qHashMulti(seed, kind); },
        },
        milestone.value);
}

QString milestoneTitle(const Milestone& milestone) {
    return std::visit(
        Overloaded{
            [](const Milestone::RecordDay&) { return QStringLiteral("Record day!"); },
            [](const Milestone::AllTimeTotal& reached) {
                MoneyFormatOptions options;
                options.compact = true;
                return reached.threshold.formatted(options) + QStringLiteral(" total revenue");
            },
            [](const Milestone::Goal& goal) { return goal.title; },
            [](const Milestone::FirstSaleOfDay&) { return QStringLiteral("First sale of the day"); },
        },
        milestone.value);
}
