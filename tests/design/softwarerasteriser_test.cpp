/*
 * Checks that SoftwareRasteriser::named judges by the renderer string alone: llvmpipe, softpipe,
 * swrast and SwiftShader count even with version details around the name, while Intel and NVIDIA
 * hardware, an empty string and a null pointer do not.
 */
#include "design/softwarerasteriser.h"

#include <gtest/gtest.h>

namespace {

TEST(SoftwareRasteriser, KnowsTheSoftwareRenderersByName) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer (swrast)", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoftwareRasteriser::named(c.renderer), c.software) << (c.renderer ? c.renderer : "(none)");
}

} // namespace
