// The software triangle fill: every pixel it writes is fixed (the frame cache's partial repaints
// and the layer's moves are compared with full repaints pixel for pixel, and screenshots with
// earlier ones), shared edges are painted exactly once, and nothing lands outside the clip.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdl/raster.hpp"

namespace gr {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr MakeSurface(int w, int h, Uint32 format) {
    return {SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format), &SDL_FreeSurface};
}

uint32_t& At(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// A small deterministic generator, the same on every machine.
struct Lcg {
    uint32_t state;
    uint32_t Next() { return state = state * 1664525u + 1013904223u; }
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
    float In(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    Uint8 Byte() { return static_cast<Uint8>(Next() >> 24); }
};

SDL_Vertex Vertex(float x, float y, SDL_Color c) { return {{x, y}, c, {0, 0}}; }

// Triangles of every kind the game paints: large ones reaching past the surface, small ones of a
// pixel or less (grid dots), long thin ones (fringes), points on pixel centres and on the same
// row, zero areas; each of one colour or of three, opaque, translucent or fading to nothing.
std::vector<SDL_Vertex> Triangles(uint32_t seed, int count) {
    Lcg r{seed};
    std::vector<SDL_Vertex> out;
    for (int t = 0; t < count; ++t) {
        const int shape = static_cast<int>(r.Next() >> 29);
        const float cx = r.In(-20, 180), cy = r.In(-20, 140);
        const float size = shape < 3 ? r.In(0.2f, 3) : shape < 7 ? r.In(3, 30) : r.In(30, 200);
        SDL_FPoint p[3];
        for (auto& q : p) q = {cx + r.In(-size, size), cy + r.In(-size, size)};
        if (shape == 4) {  // a sliver along one side
            p[2] = {p[0].x + (p[1].x - p[0].x) * 0.5f + r.In(-0.7f, 0.7f),
                    p[0].y + (p[1].y - p[0].y) * 0.5f + r.In(-0.7f, 0.7f)};
        }
        if (shape == 5) {  // on pixel centres, two points on one row
            for (auto& q : p) q = {static_cast<float>(static_cast<int>(q.x)) + 0.5f,
                                   static_cast<float>(static_cast<int>(q.y)) + 0.5f};
            p[1].y = p[0].y;
        }
        if (shape == 6 && (t & 7) == 0) p[2] = p[1];  // no area
        if (shape == 7 && (t & 3) != 0) continue;    // few large ones
        SDL_Color c[3];
        const int paint = static_cast<int>(r.Next() >> 30);
        for (auto& k : c) k = {r.Byte(), r.Byte(), r.Byte(), 255};
        if (paint == 0) c[1] = c[2] = c[0];  // one opaque colour
        if (paint == 1) {                    // one translucent colour
            c[0].a = r.Byte();
            c[1] = c[2] = c[0];
        }
        if (paint == 2) {  // a fringe: one colour fading out
            c[1] = c[0];
            c[2] = {c[0].r, c[0].g, c[0].b, 0};
            c[(t >> 3) % 2].a = 0;
        }
        if (paint == 3)
            for (auto& k : c) k.a = r.Byte();
        for (int k = 0; k < 3; ++k) out.push_back(Vertex(p[k].x, p[k].y, c[k]));
    }
    return out;
}

uint64_t Hash(SDL_Surface* s) {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            h ^= At(s, x, y);
            h *= 1099511628211ull;
        }
    return h;
}

// The fill's exact pixels, in each pixel layout it meets (the window's surface, the layer, the
// offscreen target): a background that varies from pixel to pixel, then opaque and blended
// batches of every kind of triangle inside a clip. The hashes were taken from the fill as it was
// when its result was last checked by eye; a faster fill must keep them.
TEST(Raster, PaintsTheSamePixelsInEveryLayout) {
    struct Case {
        Uint32 format;
        uint64_t hash;
    };
    const Case cases[] = {
        {SDL_PIXELFORMAT_ARGB8888, 0x714b1c6ecd07ac2dull},
        {SDL_PIXELFORMAT_RGB888, 0x5b7bf3f35307ac2dull},
        {SDL_PIXELFORMAT_ABGR8888, 0x13f6a39f82b5ea25ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetPixelFormatName(c.format));
        SurfacePtr s = MakeSurface(160, 120, c.format);
        ASSERT_TRUE(s);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                At(s.get(), x, y) = SDL_MapRGB(s->format, static_cast<Uint8>(x * 3),
                                               static_cast<Uint8>(y * 5), static_cast<Uint8>(x ^ y));
        const SDL_Rect clip{5, 3, 150, 110};
        for (uint32_t batch = 0; batch < 6; ++batch) {
            const auto v = Triangles(batch + 1, 400);
            FillTriangles(s.get(), clip, v.data(), v.size(), batch % 2 == 1);
        }
        EXPECT_EQ(Hash(s.get()), c.hash) << std::hex << Hash(s.get());
    }
}

// A mesh over the whole surface and past it (a jittered grid, each cell two triangles, with
// vertices on pixel centres and edges along rows among them), blended with one translucent
// colour over black: every pixel is blended exactly once, none twice along a shared edge, none
// missed between two triangles.
TEST(Raster, SharedEdgesPaintEveryPixelOnce) {
    SurfacePtr s = MakeSurface(97, 61, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(s);
    SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    Lcg r{7};
    constexpr int kCols = 14, kRows = 9;
    SDL_FPoint grid[kRows + 1][kCols + 1];
    for (int j = 0; j <= kRows; ++j)
        for (int i = 0; i <= kCols; ++i) {
            const bool border = i == 0 || j == 0 || i == kCols || j == kRows;
            float x = -4.0f + 8.0f * static_cast<float>(i), y = -4.0f + 8.0f * static_cast<float>(j);
            if (!border) {
                x += r.In(-3, 3);
                y += (i % 3 == 0) ? 0.5f : r.In(-3, 3);  // some points on a row's centres
                if (j % 4 == 0) x = static_cast<float>(static_cast<int>(x)) + 0.5f;
            }
            grid[j][i] = {x, y};
        }
    const SDL_Color c{200, 100, 40, 128};
    std::vector<SDL_Vertex> v;
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kCols; ++i) {
            const SDL_FPoint a = grid[j][i], b = grid[j][i + 1], d = grid[j + 1][i],
                             e = grid[j + 1][i + 1];
            for (SDL_FPoint p : {a, b, e, a, e, d}) v.push_back(Vertex(p.x, p.y, c));
        }
    FillTriangles(s.get(), {0, 0, s->w, s->h}, v.data(), v.size(), true);
    const uint32_t once = At(s.get(), 40, 30);
    EXPECT_NE(once, SDL_MapRGB(s->format, 0, 0, 0));
    int wrong = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) wrong += At(s.get(), x, y) != once;
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace gr
