// What lies under an opaque rectangle covering the whole view is not painted, and only then: a
// cover a pixel short of an edge, or translucent, hides nothing.
#include <gtest/gtest.h>

#include "platform/render/cover.hpp"
#include "platform/sdl/window.hpp"

namespace gr {
namespace {

constexpr int kW = 160, kH = 90;

void AddRect(DrawList& l, Vec2 lo, Vec2 hi, Color c) {
    l.AddQuad({lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}, c);
}

TEST(Cover, WhatACoverOfTheWholeViewHidesIsNotPaintedAndNothingElse) {
    const Color under{1, 0, 0, 1}, over{0, 0, 1, 1};
    struct Case {
        const char* what;
        Vec2 lo, hi;
        float alpha;
        bool covers;
    } cases[] = {
        {"opaque, the whole view", {0, 0}, {kW, kH}, 1, true},
        {"opaque, past the edges", {-10, -10}, {kW + 10, kH + 10}, 1, true},
        {"a pixel short", {1, 0}, {kW, kH}, 1, false},
        {"a fraction short", {0, 0}, {kW - 0.25f, kH}, 1, false},
        {"translucent", {0, 0}, {kW, kH}, 0.5f, false},
    };
    for (const Case& c : cases) {
        DrawList l;
        l.Reset(kW, kH, {0.1f, 0.1f, 0.1f, 1});
        AddRect(l, {10, 10}, {50, 50}, under);
        l.AddText({"hidden", {0, 0}, {kW, kH}, 20, {1, 1, 1, 1}});
        AddRect(l, c.lo, c.hi, {over.r, over.g, over.b, c.alpha});
        AddRect(l, {100, 10}, {140, 50}, under);  // over the cover: always painted
        EXPECT_EQ(FirstUncoveredCommand(l), c.covers ? 2u : 0u) << c.what;

        OffscreenTarget target(kW, kH);
        ASSERT_TRUE(target.ok()) << target.error();
        target.Paint(l);
        const RgbaImage image = target.Read();
        // Under the cover, over it, and the left column that a short cover leaves.
        const uint8_t* left = image.At(30, kH - 30);
        const uint8_t* right = image.At(120, kH - 30);
        const uint8_t* edge = image.At(0, kH - 30);
        if (c.alpha == 1) {
            EXPECT_EQ(left[0], 0) << c.what;
            EXPECT_EQ(left[2], 255) << c.what;
        } else {
            EXPECT_GT(left[0], 100) << c.what;  // the red square shows through
        }
        EXPECT_EQ(right[0], 255) << c.what;
        if (c.lo.x > 0) {
            EXPECT_LT(edge[2], 255) << c.what;  // not the cover's blue
        }
    }
}

}  // namespace
}  // namespace gr
