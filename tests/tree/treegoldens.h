/*
 * Pins whole trees by digest, from a bare trunk and crown up to 40 limbs, with one case of 40
 * limbs that earned nothing. The inputs come from appsInput, so a change to that fixture can move
 * these digests too.
 */
#pragma once

#include "treefixtures.h"

#include <vector>

// The fixtures whose meshes are pinned, with the SHA-256 of their serialised prepared tree.
struct TreeGolden {
    const char* name;
    TreeGrowth::Input input;
    // Matches only byte for byte: one changed bit in a serialised float gives another digest.
    const char* digest;
};

inline std::vector<TreeGolden> treeGoldens() {
    return {
        {"no limbs", TreeGrowth::Input{}, "c54d671fc18722b0ade2f94ef6e05ea438bdd114073d9ed828f97e438b786350"},
        {"1 app", appsInput(1, 20000, 300),
         "d09d5aac427b756363cb1deb5849c529d9cab83ee1c7107a7c4ffa8f09c24592"},
        {"5 apps", appsInput(5, 20000, 300),
         "a7deb88cb8d470f44dd45f0a90de72a8e64f79fa3a328dcc4d6fac21c9942e7c"},
        {"12 apps", appsInput(12, 20000, 300),
         "33d4bed4fb4aa07abc771c3cf116cc690834874e6068c269fb1519e7ee8ef76e"},
        {"40 apps", appsInput(40, 20000, 300),
         "1a6ad99674b4352e6069529de9fd41e70d4a8c98fd90a099d3df2107e6c7c29d"},
        {"40 apps at 0", appsInput(40, 0, 0),
         "1316332cb9136fb10513a8ea0d4a4b02a872133f4b7ee78bdd2c6562b4385688"},
    };
}
