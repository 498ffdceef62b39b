#include "platform/sdl/raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>

namespace gr {
namespace {

struct Format {
    int rs, gs, bs;
    uint32_t opaque;  // the alpha bits, all set (none when the format has no alpha)
    uint32_t Pack(int r, int g, int b) const {
        return (static_cast<uint32_t>(r) << rs) | (static_cast<uint32_t>(g) << gs) |
               (static_cast<uint32_t>(b) << bs) | opaque;
    }
    uint32_t Blend(uint32_t dst, int r, int g, int b, int a) const {
        const int na = 255 - a;
        auto mix = [&](int s, int shift) {
            const int d = static_cast<int>((dst >> shift) & 255u);
            return (s * a + d * na + 127) / 255;
        };
        return Pack(mix(r, rs), mix(g, gs), mix(b, bs));
    }
};

// A run of one opaque colour: the C library's wmemset stores it in wide vector words (the
// plain loop the compiler makes of std::fill_n stores one pixel at a time).
static_assert(sizeof(wchar_t) == sizeof(uint32_t));
void FillRun(uint32_t* out, int n, uint32_t value) {
    if (n >= 16)
        std::wmemset(reinterpret_cast<wchar_t*>(out), static_cast<wchar_t>(value),
                     static_cast<size_t>(n));
    else
        std::fill_n(out, n, value);
}

// A run blended with one colour, for the usual layout of 32-bit pixels (red, green, blue from
// the high byte down): the shifts are constants and the colour's share is worked out once, so
// the loop is a few multiplies a pixel (a dimmed full view is 590,000 of them). The result is
// exactly Format::Blend's: (y + 1) * 257 >> 16 equals y / 255 for every y that can occur here.
template <int RS, int GS, int BS>
void BlendRun(uint32_t* out, int n, SDL_Color c, uint32_t opaque) {
    const uint32_t na = 255u - c.a;
    const uint32_t sr = c.r * c.a + 127u, sg = c.g * c.a + 127u, sb = c.b * c.a + 127u;
    auto mix = [na](uint32_t d, uint32_t s) { return ((s + d * na + 1u) * 257u) >> 16; };
    for (int i = 0; i < n; ++i) {
        const uint32_t d = out[i];
        out[i] = (mix((d >> RS) & 255u, sr) << RS) | (mix((d >> GS) & 255u, sg) << GS) |
                 (mix((d >> BS) & 255u, sb) << BS) | opaque;
    }
}

// The least whole number not below v, as std::ceil gives it, in a few integer steps: without
// SSE4.1 the compiler makes std::ceil a long sequence, and the fill takes four a row.
int CeilToInt(float v) {
    const int i = static_cast<int>(v);  // towards zero
    return i + (v > static_cast<float>(i) ? 1 : 0);
}

int Byte(float v) { return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<int>(v + 0.5f); }

// One edge of a triangle, from its upper end to its lower end (so that the two triangles that
// share an edge find the same crossings).
struct Edge {
    float y_top = 0, y_bottom = 0, x_top = 0, slope = 0;
    bool flat = true;
    Edge(SDL_FPoint a, SDL_FPoint b) {
        if (a.y == b.y) return;
        if (b.y < a.y || (b.y == a.y && b.x < a.x)) std::swap(a, b);
        flat = false;
        y_top = a.y;
        y_bottom = b.y;
        x_top = a.x;
        slope = (b.x - a.x) / (b.y - a.y);
    }
    bool Crosses(float y) const { return !flat && y_top <= y && y < y_bottom; }
    float At(float y) const { return x_top + (y - y_top) * slope; }
};

void FillOne(uint8_t* pixels, int pitch, const SDL_Rect& clip, const SDL_Vertex* v, bool blend,
             const Format& f) {
    const SDL_FPoint p0 = v[0].position, p1 = v[1].position, p2 = v[2].position;
    const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    if (!(std::fabs(area) > 1e-6f)) return;
    const float y_min = std::min({p0.y, p1.y, p2.y}), y_max = std::max({p0.y, p1.y, p2.y});
    // Rows whose centre lies in [y_min, y_max).
    const int row_first = std::max(clip.y, CeilToInt(y_min - 0.5f));
    const int row_last =
        std::min(clip.y + clip.h - 1, CeilToInt(y_max - 0.5f) - 1);
    if (row_first > row_last) return;
    const Edge edges[3] = {Edge(p0, p1), Edge(p1, p2), Edge(p2, p0)};

    // Colour planes: each channel as c0 + dx * (x - x0) + dy * (y - y0).
    const SDL_Color c0 = v[0].color, c1 = v[1].color, c2 = v[2].color;
    const bool constant = c0.r == c1.r && c0.r == c2.r && c0.g == c1.g && c0.g == c2.g &&
                          c0.b == c1.b && c0.b == c2.b && c0.a == c1.a && c0.a == c2.a;
    float base[4] = {}, dx[4] = {}, dy[4] = {};
    if (!constant) {
        const float k0[4] = {float(c0.r), float(c0.g), float(c0.b), float(c0.a)};
        const float k1[4] = {float(c1.r), float(c1.g), float(c1.b), float(c1.a)};
        const float k2[4] = {float(c2.r), float(c2.g), float(c2.b), float(c2.a)};
        const float inv = 1.0f / area;
        for (int c = 0; c < 4; ++c) {
            dx[c] = ((k1[c] - k0[c]) * (p2.y - p0.y) - (k2[c] - k0[c]) * (p1.y - p0.y)) * inv;
            dy[c] = ((k2[c] - k0[c]) * (p1.x - p0.x) - (k1[c] - k0[c]) * (p2.x - p0.x)) * inv;
            base[c] = k0[c];
        }
    }
    const bool plain = constant && (!blend || c0.a == 255);
    const uint32_t solid = f.Pack(c0.r, c0.g, c0.b);
    if (constant && blend && c0.a == 0) return;

    for (int row = row_first; row <= row_last; ++row) {
        const float y = static_cast<float>(row) + 0.5f;
        float lo = 1e30f, hi = -1e30f;
        for (const Edge& e : edges) {
            if (!e.Crosses(y)) continue;
            const float x = e.At(y);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        if (!(lo < hi)) continue;
        // Pixels whose centre lies in [lo, hi).
        const int first = std::max(clip.x, CeilToInt(lo - 0.5f));
        const int last = std::min(clip.x + clip.w - 1, CeilToInt(hi - 0.5f) - 1);
        if (first > last) continue;
        auto* out =
            reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(row) * pitch) + first;
        const int n = last - first + 1;
        if (plain) {
            FillRun(out, n, solid);
            continue;
        }
        if (constant) {
            if (f.rs == 16 && f.gs == 8 && f.bs == 0)
                BlendRun<16, 8, 0>(out, n, c0, f.opaque);
            else
                for (int i = 0; i < n; ++i) out[i] = f.Blend(out[i], c0.r, c0.g, c0.b, c0.a);
            continue;
        }
        const float x = static_cast<float>(first) + 0.5f;
        float ch[4];
        for (int c = 0; c < 4; ++c) ch[c] = base[c] + dx[c] * (x - p0.x) + dy[c] * (y - p0.y);
        for (int i = 0; i < n; ++i) {
            const int r = Byte(ch[0]), g = Byte(ch[1]), b = Byte(ch[2]), a = Byte(ch[3]);
            if (!blend || a == 255)
                out[i] = f.Pack(r, g, b);
            else if (a > 0)
                out[i] = f.Blend(out[i], r, g, b, a);
            for (int c = 0; c < 4; ++c) ch[c] += dx[c];
        }
    }
}

}  // namespace

void FillTriangles(SDL_Surface* surface, const SDL_Rect& clip, const SDL_Vertex* vertices,
                   size_t count, bool blend) {
    if (!surface || surface->format->BytesPerPixel != 4) return;
    SDL_Rect area{0, 0, surface->w, surface->h};
    SDL_Rect inside;
    if (!SDL_IntersectRect(&clip, &area, &inside)) return;
    const SDL_PixelFormat* pf = surface->format;
    const Format f{pf->Rshift, pf->Gshift, pf->Bshift, pf->Amask};
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock && SDL_LockSurface(surface) != 0) return;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    for (size_t t = 0; t + 2 < count; t += 3)
        FillOne(pixels, surface->pitch, inside, vertices + t, blend, f);
    if (lock) SDL_UnlockSurface(surface);
}

}  // namespace gr
