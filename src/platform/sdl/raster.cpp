#include "platform/sdl/raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gr {
namespace {

struct Format {
    int rs, gs, bs;
    uint32_t opaque;  // the alpha bits, all set (none when the format has no alpha)
    bool bytes = false;  // red, green and blue each a whole byte, at different places
    uint32_t Pack(int r, int g, int b) const {
        return (static_cast<uint32_t>(r) << rs) | (static_cast<uint32_t>(g) << gs) |
               (static_cast<uint32_t>(b) << bs) | opaque;
    }
    // Source over with alpha a: each channel (c * a + d * (255 - a) + 127) / 255, computed as
    // (c * a + d * (255 - a) + 128) * 257 >> 16, which is the same for every byte value.
    uint32_t Blend(uint32_t dst, int r, int g, int b, int a) const {
        const uint32_t ua = static_cast<uint32_t>(a), na = 255u - ua;
        auto mix = [&](int s, int shift) {
            const uint32_t d = (dst >> shift) & 255u;
            return static_cast<int>(((static_cast<uint32_t>(s) * ua + d * na + 128u) * 257u) >> 16);
        };
        return Pack(mix(r, rs), mix(g, gs), mix(b, bs));
    }
};

// A run of one opaque colour. Long runs: the C library's wmemset stores them in wide vector
// words. Short ones (most spans of a track's small triangles): four pixels a store, the last
// store ending at the run's end (overlapping the one before it, with the same value), which the
// plain loop the compiler makes of std::fill_n does one pixel at a time.
static_assert(sizeof(wchar_t) == sizeof(uint32_t));
[[gnu::always_inline]] inline void FillRun(uint32_t* out, int n, uint32_t value) {
    if (n >= 32) {
        std::wmemset(reinterpret_cast<wchar_t*>(out), static_cast<wchar_t>(value),
                     static_cast<size_t>(n));
        return;
    }
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(value));
        for (int i = 0; i + 4 < n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 4), v);
        return;
    }
#endif
    for (int i = 0; i < n; ++i) out[i] = value;
}

// A run blended with one colour: the colour's share is worked out once, and four pixels are
// blended at a time, each channel in a 16-bit lane (a dimmed full view is 590,000 pixels). The
// result is exactly Format::Blend's: (s + d * (255 - a) + 1) * 257 >> 16, with s = c * a + 127,
// equals (c * a + d * (255 - a) + 127) / 255 for every value that can occur, and the sum stays
// under 65,536. Channels are bytes at any of the four places (the window's surface, the layer
// and the offscreen target differ); the fourth byte is set to `opaque`'s.
class BlendRun {
  public:
    BlendRun(const Format& f, SDL_Color c) : opaque_(f.opaque) {
        const uint32_t na = 255u - c.a;
        uint16_t add[4] = {0, 0, 0, 0};
        add[f.rs / 8] = static_cast<uint16_t>(c.r * c.a + 128u);
        add[f.gs / 8] = static_cast<uint16_t>(c.g * c.a + 128u);
        add[f.bs / 8] = static_cast<uint16_t>(c.b * c.a + 128u);
        for (int i = 0; i < 4; ++i) add_[i] = add[i];
        na_ = na;
        keep_ = (255u << f.rs) | (255u << f.gs) | (255u << f.bs);
#if defined(__SSE2__)
        const __m128i lanes = _mm_setr_epi16(
            static_cast<short>(add[0]), static_cast<short>(add[1]), static_cast<short>(add[2]),
            static_cast<short>(add[3]), static_cast<short>(add[0]), static_cast<short>(add[1]),
            static_cast<short>(add[2]), static_cast<short>(add[3]));
        add_v_ = lanes;
        na_v_ = _mm_set1_epi16(static_cast<short>(na));
        keep_v_ = _mm_set1_epi32(static_cast<int>(keep_));
        opaque_v_ = _mm_set1_epi32(static_cast<int>(opaque_));
#endif
    }
    void operator()(uint32_t* out, int n) const {
#if defined(__SSE2__)
        if (n >= 4) {
            // The last four pixels, read before the blocks write over them: a run that is not
            // a multiple of four ends with them blended again from what they were (the pixels
            // it shares with the last block take the same values again).
            const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + n - 4));
            int i = 0;
            for (; i + 4 <= n; i += 4) {
                auto* at = reinterpret_cast<__m128i*>(out + i);
                _mm_storeu_si128(at, Four(_mm_loadu_si128(at)));
            }
            if (i < n) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 4), Four(tail));
            return;
        }
        // One to three pixels, read and written as words of one and two pixels.
        if (n <= 0) return;
        if (n == 1) {
            out[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(Four(_mm_cvtsi32_si128(static_cast<int>(out[0])))));
            return;
        }
        const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out));
        const __m128i px = Four(n == 2 ? two
                                       : _mm_unpacklo_epi64(two, _mm_cvtsi32_si128(static_cast<int>(out[2]))));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), px);
        if (n == 3) out[2] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(px, 8)));
#else
        for (int i = 0; i < n; ++i) {
            const uint32_t d = out[i];
            uint32_t px = 0;
            for (int b = 0; b < 4; ++b) {
                const uint32_t v = (d >> (8 * b)) & 255u;
                px |= (((v * na_ + add_[b]) * 257u) >> 16) << (8 * b);
            }
            out[i] = (px & keep_) | opaque_;
        }
#endif
    }

  private:
#if defined(__SSE2__)
    // Four pixels blended, each channel in a 16-bit lane.
    __m128i Four(__m128i d) const {
        const __m128i zero = _mm_setzero_si128(), k257 = _mm_set1_epi16(257);
        auto mix = [&](__m128i half) {
            const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(half, na_v_), add_v_);
            return _mm_mulhi_epu16(sum, k257);
        };
        const __m128i lo = mix(_mm_unpacklo_epi8(d, zero));
        const __m128i hi = mix(_mm_unpackhi_epi8(d, zero));
        return _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), keep_v_), opaque_v_);
    }
#endif
    uint32_t opaque_, keep_ = 0, na_ = 0;
    uint32_t add_[4] = {};
#if defined(__SSE2__)
    __m128i add_v_, na_v_, keep_v_, opaque_v_;
#endif
};

// The least whole number not below v, as std::ceil gives it, in a few integer steps: without
// SSE4.1 the compiler makes std::ceil a long sequence, and the fill takes four a row.
int CeilToInt(float v) {
    const int i = static_cast<int>(v);  // towards zero
    return i + (v > static_cast<float>(i) ? 1 : 0);
}

// CeilToInt of two values at once (a span's two ends), the same results.
void CeilToInts(float a, float b, int& ca, int& cb) {
#if defined(__SSE2__)
    const __m128 v = _mm_setr_ps(a, b, 0, 0);
    const __m128i i = _mm_cvttps_epi32(v);
    const __m128i up = _mm_castps_si128(_mm_cmpgt_ps(v, _mm_cvtepi32_ps(i)));
    const __m128i c = _mm_sub_epi32(i, up);
    ca = _mm_cvtsi128_si32(c);
    cb = _mm_cvtsi128_si32(_mm_shuffle_epi32(c, 1));
#else
    ca = CeilToInt(a);
    cb = CeilToInt(b);
#endif
}

int Byte(float v) { return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<int>(v + 0.5f); }

// One edge of a triangle, from its upper end to its lower end (so that the two triangles that
// share an edge find the same crossings), as x at a row's centre y.
struct Edge {
    float x_top = 0, y_top = 0, slope = 0;
    Edge() = default;
    Edge(SDL_FPoint upper, SDL_FPoint lower)
        : x_top(upper.x), y_top(upper.y), slope((lower.x - upper.x) / (lower.y - upper.y)) {}
    float At(float y) const { return x_top + (y - y_top) * slope; }
};

uint32_t Bits(SDL_Color c) {
    uint32_t u;
    std::memcpy(&u, &c, sizeof u);
    return u;
}

// The run blender of the last translucent colour, kept from one triangle to the next (a mesh's
// triangles share one colour).
struct LastBlend {
    std::optional<BlendRun> run;
    uint32_t color = 0;
    const BlendRun& For(const Format& f, SDL_Color c) {
        if (!run || Bits(c) != color) {
            run.emplace(f, c);
            color = Bits(c);
        }
        return *run;
    }
};

// What the rows of one triangle need: where it lies, and its two halves' edges.
struct Rows {
    uint8_t* pixels;
    int pitch;
    int clip_left, clip_right;  // the first and last column painted
    int row_first, row_split, row_end;
    Edge upper_a, upper_b, lower_a, lower_b;  // each pair in the order of the triangle's edges
};

// Every row of the triangle, each span of pixels whose centre lies inside it handed to `span`
// as (first pixel, count, first column, row centre). One loop per kind of paint, so that the
// row loop decides nothing the triangle has decided.
template <class Span>
void PaintHalf(const Rows& r, const Edge ea, const Edge eb, int from, int to, Span&& span) {
    // Row centres counted up in floats: exact, as every row of a surface is.
    float y = static_cast<float>(from) + 0.5f;
    const ptrdiff_t pitch = r.pitch;
    const int clip_left = r.clip_left, clip_right = r.clip_right;
    uint8_t* line = r.pixels + static_cast<ptrdiff_t>(from) * pitch;
#if defined(__SSE2__)
    // Both edges at once, lane by lane the same operations as Edge::At.
    const __m128 x_tops = _mm_setr_ps(ea.x_top, eb.x_top, 0, 0);
    const __m128 y_tops = _mm_setr_ps(ea.y_top, eb.y_top, 0, 0);
    const __m128 slopes = _mm_setr_ps(ea.slope, eb.slope, 0, 0);
    const __m128 far = _mm_set_ss(1e30f), near = _mm_set_ss(-1e30f), half = _mm_set1_ps(0.5f);
#endif
    for (int row = from; row < to; ++row, y += 1.0f, line += pitch) {
        // The two edges in their own order, as a NaN (a point at infinity) would be met otherwise.
#if defined(__SSE2__)
        // min_ss(a, b) is a < b ? a : b and max_ss(a, b) a > b ? a : b: std::min and std::max
        // with their arguments the other way round, NaN included.
        const __m128 xs = _mm_add_ps(x_tops, _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(y), y_tops), slopes));
        const __m128 xb = _mm_shuffle_ps(xs, xs, 1);
        const __m128 lo = _mm_min_ss(xb, _mm_min_ss(xs, far));
        const __m128 hi = _mm_max_ss(xb, _mm_max_ss(xs, near));
        if (!_mm_comilt_ss(lo, hi)) continue;
        // Pixels whose centre lies in [lo, hi).
        const __m128 ends = _mm_sub_ps(_mm_unpacklo_ps(lo, hi), half);
        const __m128i whole = _mm_cvttps_epi32(ends);
        const __m128i up = _mm_castps_si128(_mm_cmpgt_ps(ends, _mm_cvtepi32_ps(whole)));
        const __m128i ceiled = _mm_sub_epi32(whole, up);
        const int lo_ceil = _mm_cvtsi128_si32(ceiled);
        const int hi_ceil = _mm_cvtsi128_si32(_mm_shuffle_epi32(ceiled, 1));
#else
        const float xa = ea.At(y), xb = eb.At(y);
        float lo = std::min(1e30f, xa), hi = std::max(-1e30f, xa);
        lo = std::min(lo, xb);
        hi = std::max(hi, xb);
        if (!(lo < hi)) continue;
        // Pixels whose centre lies in [lo, hi).
        int lo_ceil, hi_ceil;
        CeilToInts(lo - 0.5f, hi - 0.5f, lo_ceil, hi_ceil);
#endif
        const int first = std::max(clip_left, lo_ceil);
        const int last = std::min(clip_right, hi_ceil - 1);
        if (first > last) continue;
        span(reinterpret_cast<uint32_t*>(line) + first, last - first + 1, first, y);
    }
}

template <class Span>
void PaintRows(const Rows& r, Span&& span) {
    if (r.row_first < r.row_split) PaintHalf(r, r.upper_a, r.upper_b, r.row_first, r.row_split, span);
    if (r.row_split < r.row_end) PaintHalf(r, r.lower_a, r.lower_b, r.row_split, r.row_end, span);
}

void FillOne(uint8_t* pixels, int pitch, const SDL_Rect& clip, const SDL_Vertex* v, bool blend,
             const Format& f, LastBlend& last) {
    const SDL_FPoint p0 = v[0].position, p1 = v[1].position, p2 = v[2].position;
    const SDL_FPoint p[3] = {p0, p1, p2};
    const float ys[3] = {p0.y, p1.y, p2.y};
    // The highest point (the first of equals) and the lowest (the last of equals).
    const int top01 = ys[0] <= ys[1] ? 0 : 1, bottom01 = ys[0] > ys[1] ? 0 : 1;
    const int top = ys[top01] <= ys[2] ? top01 : 2;
    const int bottom = ys[bottom01] > ys[2] ? bottom01 : 2;
    // Rows whose centre lies in [y_min, y_max).
    int row_top, row_bottom;
    CeilToInts(ys[top] - 0.5f, ys[bottom] - 0.5f, row_top, row_bottom);
    const int row_first = std::max(clip.y, row_top);
    const int row_last = std::min(clip.y + clip.h - 1, row_bottom - 1);
    if (row_first > row_last) return;
    const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    if (!(std::fabs(area) > 1e-6f)) return;

    const uint32_t k0 = Bits(v[0].color), k1 = Bits(v[1].color), k2 = Bits(v[2].color);
    const bool constant = k0 == k1 && k0 == k2;
    const SDL_Color c0 = v[0].color;
    if (constant && blend && c0.a == 0) return;

    // A row above the middle point crosses the long edge (top to bottom) and the upper one, a
    // row below it the long edge and the lower one; the third cannot cross it. Edge k joins
    // points k and k + 1: the long edge is the one that does not touch the middle point. Every
    // row from row_first to row_last has its centre in [y_min, y_max) (the clip starts at row 0,
    // and y - 0.5 is exact for rows on a surface), so no edge needs testing row by row. Only the
    // edges of the halves that hold rows are made; an edge of a half with rows is never flat
    // (the long one has the triangle's height, the others are each a half's).
    static constexpr int kNext[3] = {1, 2, 0}, kPrevious[3] = {2, 0, 1};
    const int mid = 3 - top - bottom;
    const int long_edge = kNext[mid];
    const int to_mid = kPrevious[mid];  // the edge from point to_mid to the middle point
    const int upper = to_mid == top ? to_mid : mid;
    const int lower = upper == mid ? to_mid : mid;
    Rows r;
    r.pixels = pixels;
    r.pitch = pitch;
    r.clip_left = clip.x;
    r.clip_right = clip.x + clip.w - 1;
    r.row_first = row_first;
    r.row_end = row_last + 1;
    // The first row below the middle point.
    r.row_split = std::clamp(CeilToInt(ys[mid] - 0.5f), row_first, row_last + 1);
    const Edge long_side(p[top], p[bottom]);
    if (r.row_first < r.row_split) {
        const Edge e(p[top], p[mid]);
        r.upper_a = long_edge < upper ? long_side : e;
        r.upper_b = long_edge < upper ? e : long_side;
    }
    if (r.row_split < r.row_end) {
        const Edge e(p[mid], p[bottom]);
        r.lower_a = long_edge < lower ? long_side : e;
        r.lower_b = long_edge < lower ? e : long_side;
    }

    const uint32_t solid = f.Pack(c0.r, c0.g, c0.b);
    if (constant) {
        if (!blend || c0.a == 255)
            PaintRows(r, [solid](uint32_t* out, int n, int, float) { FillRun(out, n, solid); });
        else if (f.bytes)
            PaintRows(r, [run = &last.For(f, c0)](uint32_t* out, int n, int, float) { (*run)(out, n); });
        else
            PaintRows(r, [&](uint32_t* out, int n, int, float) {
                for (int i = 0; i < n; ++i) out[i] = f.Blend(out[i], c0.r, c0.g, c0.b, c0.a);
            });
        return;
    }

    // Colour planes: each channel as c0 + dx * (x - x0) + dy * (y - y0).
    const float ex1 = p1.x - p0.x, ey1 = p1.y - p0.y, ex2 = p2.x - p0.x, ey2 = p2.y - p0.y;
    const float inv = 1.0f / area;
    const SDL_Color c1 = v[1].color, c2 = v[2].color;
    auto plane = [&](float a0, float a1, float a2, float& dx, float& dy) {
        dx = ((a1 - a0) * ey2 - (a2 - a0) * ey1) * inv;
        dy = ((a2 - a0) * ex1 - (a1 - a0) * ex2) * inv;
    };
    // One colour fading in or out (a fringe): its red, green and blue planes are flat (the
    // points finite, so that no infinity times zero makes them NaN), so each pixel's channels
    // are the colour's own bytes, as the planes would give them; only the alpha is stepped.
    const bool fading = ((k0 ^ k1) & 0x00FFFFFFu) == 0 && ((k0 ^ k2) & 0x00FFFFFFu) == 0 &&
                        std::isfinite(p0.x) && std::isfinite(p0.y) && std::isfinite(ex1) &&
                        std::isfinite(ey1) && std::isfinite(ex2) && std::isfinite(ey2);
    if (fading) {
        if (!blend) {  // every pixel takes the colour's bytes, whatever its alpha
            PaintRows(r, [solid](uint32_t* out, int n, int, float) { FillRun(out, n, solid); });
            return;
        }
        float dx, dy;
        plane(float(c0.a), float(c1.a), float(c2.a), dx, dy);
        const float base = float(c0.a), x0 = p0.x, y0 = p0.y;
        auto fade = [&](auto blend_one) {
            PaintRows(r, [=](uint32_t* out, int n, int first, float y) {
                const float x = static_cast<float>(first) + 0.5f;
                float alpha = base + dx * (x - x0) + dy * (y - y0);
                for (int i = 0; i < n; ++i, alpha += dx) {
                    const int a = Byte(alpha);
                    if (a == 255)
                        out[i] = solid;
                    else if (a > 0)
                        out[i] = blend_one(out[i], a);
                }
            });
        };
#if defined(__SSE2__)
        if (f.bytes) {
            // One pixel at a time, its channels in 16-bit lanes as BlendRun has them: the same
            // values as Format::Blend gives.
            const __m128i colour = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(solid)),
                                                     _mm_setzero_si128());
            const __m128i keep = _mm_cvtsi32_si128(
                static_cast<int>((255u << f.rs) | (255u << f.gs) | (255u << f.bs)));
            const __m128i opaque = _mm_cvtsi32_si128(static_cast<int>(f.opaque));
            fade([=](uint32_t dst, int a) {
                const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(dst)),
                                                    _mm_setzero_si128());
                const __m128i sum = _mm_add_epi16(
                    _mm_add_epi16(_mm_mullo_epi16(colour, _mm_set1_epi16(static_cast<short>(a))),
                                  _mm_mullo_epi16(d, _mm_set1_epi16(static_cast<short>(255 - a)))),
                    _mm_set1_epi16(128));
                const __m128i px = _mm_mulhi_epu16(sum, _mm_set1_epi16(257));
                return static_cast<uint32_t>(_mm_cvtsi128_si32(
                    _mm_or_si128(_mm_and_si128(_mm_packus_epi16(px, px), keep), opaque)));
            });
            return;
        }
#endif
        const Format fmt = f;
        const int cr = c0.r, cg = c0.g, cb = c0.b;
        fade([=](uint32_t dst, int a) { return fmt.Blend(dst, cr, cg, cb, a); });
        return;
    }

    float base[4], dx[4], dy[4];
    const float q0[4] = {float(c0.r), float(c0.g), float(c0.b), float(c0.a)};
    const float q1[4] = {float(c1.r), float(c1.g), float(c1.b), float(c1.a)};
    const float q2[4] = {float(c2.r), float(c2.g), float(c2.b), float(c2.a)};
    for (int c = 0; c < 4; ++c) {
        plane(q0[c], q1[c], q2[c], dx[c], dy[c]);
        base[c] = q0[c];
    }
    PaintRows(r, [&](uint32_t* out, int n, int first, float y) {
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
    });
}

}  // namespace

void FillTriangles(SDL_Surface* surface, const SDL_Rect& clip, const SDL_Vertex* vertices,
                   size_t count, bool blend) {
    if (!surface || surface->format->BytesPerPixel != 4) return;
    SDL_Rect area{0, 0, surface->w, surface->h};
    SDL_Rect inside;
    if (!SDL_IntersectRect(&clip, &area, &inside)) return;
    const SDL_PixelFormat* pf = surface->format;
    Format f{pf->Rshift, pf->Gshift, pf->Bshift, pf->Amask};
    auto byte = [](int shift) { return shift >= 0 && shift <= 24 && shift % 8 == 0; };
    f.bytes = byte(f.rs) && byte(f.gs) && byte(f.bs) && f.rs != f.gs && f.gs != f.bs &&
              f.rs != f.bs;
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock && SDL_LockSurface(surface) != 0) return;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    LastBlend last;
    for (size_t t = 0; t + 2 < count; t += 3)
        FillOne(pixels, surface->pitch, inside, vertices + t, blend, f, last);
    if (lock) SDL_UnlockSurface(surface);
}

}  // namespace gr
