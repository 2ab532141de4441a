/*
 * Turns the difference between two tree inputs into timed scale tweens, then plays them back.
 * animateGrowth picks a full first show or a smaller regrowth, and both walk the parts in order
 * and resolve each role to a limb of the new input through partLimb. GrowthTweens holds the
 * resulting list and its start time: start must come first, then stepTweens with times from the
 * same clock. Each step maps elapsed time through eased to a scale and drops what has ended, so
 * the list shrinks until nothing runs.
 */
#include "tree/growth/treetweens.h"

#include <algorithm>
#include <map>

namespace {

using Role = PreparedTree::Role;
using Curve = Tween::Curve;

// The limb a part belongs to in the new input; none for the trunk, the crown and indices past the end.
std::optional<std::size_t> partLimb(const Role& role, const TreeGrowth::Input& input) {
    if (role.kind == Role::Kind::trunk || !role.limb || *role.limb < 0 ||
        static_cast<std::size_t>(*role.limb) >= input.limbs.size())
        return std::nullopt;
    return static_cast<std::size_t>(*role.limb);
}

std::vector<Tween> firstShow(const TreeGrowth::Input& input, std::span<const Role> parts) {
    const double n = static_cast<double>(std::max<std::size_t>(1, input.limbs.size()));
    std::vector<Tween> tweens{{std::nullopt, 0.35f, 1, 0, 2.0, Curve::out}};
    for (std::size_t part = 0; part < parts.size(); ++part) {
        const Role& role = parts[part];
        const std::optional<std::size_t> limb = partLimb(role, input);
        // Limbs start one after another within a window that doesn't lengthen with their number.
        // With 4 limbs, limb 2 begins at 0.25 + 0.55 * 2 / 4 = 0.525 s; its foliage chunk 1
        // follows at 1.135 s and its coins at 1.775 s.
        const double begin = limb ? 0.25 + 0.55 * static_cast<double>(*limb) / n : 0;
        switch (role.kind) {
        case Role::Kind::trunk:
            break;
        case Role::Kind::limbBark:
            if (limb)
                tweens.push_back({part, 0, 1, begin, 0.9, Curve::out});
            break;
        case Role::Kind::foliage:
            tweens.push_back(
                {part, 0, 1, (limb ? begin + 0.45 : 0.55) + 0.16 * role.chunk, 0.55, Curve::back});
            break;
        case Role::Kind::coins:
            if (limb)
                tweens.push_back({part, 0, 1, begin + 1.25, 0.45, Curve::back});
            break;
        }
    }
    return tweens;
}

std::vector<Tween> regrowth(const TreeGrowth::Input& input, std::span<const Role> parts,
                            const TreeGrowth::Input& previous) {
    std::map<QUuid, const TreeGrowth::Limb*> before;
    // Limbs are matched by id, so a mere reorder animates nothing. If an id repeats, the last limb
    // wins. The pointers refer into `previous`, which outlives this map.
    for (const TreeGrowth::Limb& limb : previous.limbs)
        before.insert_or_assign(limb.id, &limb);
    const bool totalChanged = input.total() != previous.total();

    std::vector<Tween> tweens;
    for (std::size_t part = 0; part < parts.size(); ++part) {
        const Role& role = parts[part];
        if (role.kind == Role::Kind::trunk)
            continue;
        const std::optional<std::size_t> limb = partLimb(role, input);
        bool added = false;
        bool changed = false;
        if (limb) {
            const TreeGrowth::Limb& now = input.limbs[*limb];
            const auto found = before.find(now.id);
            added = found == before.end();
            // `added` must be tested first, as it keeps the end iterator from being dereferenced.
            changed = added || found->second->revenue != now.revenue || found->second->sales != now.sales;
        } else {
            // Foliage without a limb has no figures of its own, so it follows the total.
            changed = role.kind == Role::Kind::foliage && totalChanged;
        }
        const double chunk = role.chunk;
        switch (role.kind) {
        case Role::Kind::trunk:
            break;
        case Role::Kind::limbBark:
            if (added)
                tweens.push_back({part, 0, 1, 0, 0.9, Curve::out});
            break;
        case Role::Kind::foliage:
            // An added limb also counts as changed, so this test goes first: new foliage grows
            // from nothing, while changed foliage only swells from 0.86.
            if (added)
                tweens.push_back({part, 0, 1, 0.45 + 0.16 * chunk, 0.55, Curve::back});
            else if (changed)
                tweens.push_back({part, 0.86f, 1, 0.06 * chunk, 0.7, Curve::back});
            break;
        case Role::Kind::coins:
            if (added)
                tweens.push_back({part, 0, 1, 1.2, 0.5, Curve::back});
            else if (changed)
                tweens.push_back({part, 0.7f, 1, 0.2, 0.5, Curve::back});
            break;
        }
    }
    return tweens;
}

} // namespace

double eased(Tween::Curve curve, double p) {
    if (curve == Curve::out) {
        const double rest = 1 - p;
        return 1 - rest * rest * rest;
    }
    // Overshoots past 1 and settles back.
    const double x = p - 1;
    // At p = 0, x is -1 and the terms cancel to 0; at p = 0.5 the value is already about 1.088.
    return 1 + 2.70158 * x * x * x + 1.70158 * x * x;
}

std::vector<Tween> animateGrowth(const TreeGrowth::Input& input, std::span<const PreparedTree::Role> parts,
                                 const std::optional<TreeGrowth::Input>& previous) {
    return previous ? regrowth(input, parts, *previous) : firstShow(input, parts);
}

void GrowthTweens::start(std::vector<Tween> tweens, double now) {
    m_tweens = std::move(tweens);
    m_start = now;
}

GrowthTweens::Step GrowthTweens::stepTweens(double time) {
    Step step;
    if (m_tweens.empty())
        return step;
    const double elapsed = time - m_start;
    step.scales.reserve(m_tweens.size());
    for (const Tween& tween : m_tweens) {
        // The clamp holds a part at `from` during its delay. The duration is a divisor, so it must
        // be above zero.
        const double p = std::clamp((elapsed - tween.delay) / tween.duration, 0.0, 1.0);
        const auto v = static_cast<float>(eased(tween.curve, p));
        // At the end exactly `to`: from + (to - from) can round off it in float.
        const float scale = p >= 1 ? tween.to : tween.from + (tween.to - tween.from) * v;
        // Never a degenerate transform.
        step.scales.push_back({tween.part, std::max(0.0001f, scale)});
    }
    // Erasing after the loop lets a tween's final step still report its scale. Later steps omit
    // that part, so the caller has to keep the last scale it received.
    std::erase_if(m_tweens,
                  [elapsed](const Tween& tween) { return elapsed >= tween.delay + tween.duration; });
    step.running = !m_tweens.empty();
    return step;
}
