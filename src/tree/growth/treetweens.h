#pragma once

#include "tree/growth/preparedtree.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// The scale animations that let new or changed parts of a tree grow in.
struct Tween {
    enum class Curve { out, back };

    // The node it scales: a part by its position in the parts list, or the whole tree when absent.
    std::optional<std::size_t> part;
    float from = 0;
    float to = 1;
    // Seconds from the start of the animation.
    double delay = 0;
    double duration = 0;
    Curve curve = Curve::out;

    friend bool operator==(const Tween&, const Tween&) = default;
};

// v(p) for p in [0, 1]; both curves end exactly at 1.
double eased(Tween::Curve curve, double p);

// The tweens for a tree whose parts have these roles. Without a previous input it is the first show: the
// whole tree swells and every part grows in turn; otherwise only new and changed parts move.
std::vector<Tween> animateGrowth(const TreeGrowth::Input& input, std::span<const PreparedTree::Role> parts,
                                 const std::optional<TreeGrowth::Input>& previous);

// The running tweens, stepped on a monotonic media clock in seconds that the caller passes in.
class GrowthTweens {
public:
    struct Scale {
        std::optional<std::size_t> part;
        float scale = 1;

        friend bool operator==(const Scale&, const Scale&) = default;
    };
    struct Step {
        std::vector<Scale> scales;
        bool running = false;
    };

    // Replaces the running tweens; step at `now` at once so that each part starts at its `from`.
    void start(std::vector<Tween> tweens, double now);
    // The scale of every tween's node at that time, never below 0.0001; finished tweens are dropped after
    // their last, exact `to`.
    Step stepTweens(double time);
    bool running() const { return !m_tweens.empty(); }
    const std::vector<Tween>& tweens() const { return m_tweens; }

private:
    std::vector<Tween> m_tweens;
    double m_start = 0;
};
