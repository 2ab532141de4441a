#include "model/milestone.h"

namespace {

template <class... Cases> struct Overloaded : Cases... { using Cases::operator()...; };

} // namespace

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
