#include "platform/sdl/composite.hpp"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gr {
namespace {

// A run of opaque pixels shorter than this stays inside a blended span: a span of its own
// would cost more to keep and to walk than blending a few pixels that need no blend.
constexpr int kShortestOpaqueSpan = 16;

int ShiftOf(uint32_t mask) {
    for (int s = 0; s < 32; s += 8)
        if (mask == (255u << s)) return s;
    return -1;
}

}  // namespace

void CompositeImage::Reset(SDL_Rect box, const SDL_PixelFormat& format) {
    box_ = box;
    rs_ = ShiftOf(format.Rmask);
    gs_ = ShiftOf(format.Gmask);
    bs_ = ShiftOf(format.Bmask);
    as_ = 0 + 8 + 16 + 24 - rs_ - gs_ - bs_;  // the fourth byte
    fourth_ = format.Amask;
    pixels_.clear();
    spans_.clear();
    rows_.assign(1, 0);
}

void CompositeImage::AddRows(int y, int rows, const uint32_t* black, const uint32_t* white,
                             int pitch) {
    const uint32_t colour = (255u << rs_) | (255u << gs_) | (255u << bs_);
    std::vector<uint8_t> alpha(static_cast<size_t>(box_.w));
    for (int r = 0; r < rows && static_cast<int>(rows_.size()) <= box_.h; ++r) {
        const uint32_t* b = black + static_cast<ptrdiff_t>(r) * pitch;
        const uint32_t* w = white + static_cast<ptrdiff_t>(r) * pitch;
        // Each pixel's coverage: what the white shows through of each channel, averaged.
        for (int x = 0; x < box_.w; ++x) {
            int through = 0;
            for (const int s : {rs_, gs_, bs_})
                through += std::max(0, static_cast<int>((w[x] >> s) & 255u) -
                                           static_cast<int>((b[x] >> s) & 255u));
            const int a = 255 - (through + 1) / 3;
            alpha[static_cast<size_t>(x)] =
                static_cast<uint8_t>(a > 0 || (b[x] & colour) != 0 ? std::max(a, 1) : 0);
        }
        for (int x = 0; x < box_.w;) {
            if (alpha[static_cast<size_t>(x)] == 0) {
                ++x;
                continue;
            }
            int end = x;
            while (end < box_.w && alpha[static_cast<size_t>(end)] != 0) ++end;
            // The covered run [x, end): long opaque runs are copied, the rest blended.
            while (x < end) {
                int opaque_end = x;
                while (opaque_end < end && alpha[static_cast<size_t>(opaque_end)] == 255) ++opaque_end;
                const bool opaque = opaque_end - x >= kShortestOpaqueSpan;
                int stop = opaque ? opaque_end : x + 1;
                if (!opaque) {
                    // Up to the next long opaque run, or the end of the covered run.
                    while (stop < end) {
                        int o = stop;
                        while (o < end && alpha[static_cast<size_t>(o)] == 255) ++o;
                        if (o - stop >= kShortestOpaqueSpan) break;
                        stop = std::max(o, stop + 1);
                    }
                }
                Span span;
                span.x = static_cast<uint16_t>(x);
                span.n = static_cast<uint16_t>(stop - x);
                span.first = static_cast<uint32_t>(pixels_.size());
                span.opaque = opaque;
                for (int i = x; i < stop; ++i)
                    pixels_.push_back((b[i] & colour) |
                                      (opaque ? fourth_
                                              : static_cast<uint32_t>(alpha[static_cast<size_t>(i)]) << as_));
                spans_.push_back(span);
                x = stop;
            }
        }
        rows_.push_back(static_cast<uint32_t>(spans_.size()));
    }
    (void)y;
    if (static_cast<int>(rows_.size()) > box_.h) {
        // Complete: kept at its size.
        pixels_.shrink_to_fit();
        spans_.shrink_to_fit();
    }
}

namespace {

// One pixel laid over `d`: the premultiplied colour plus what its coverage leaves of the target.
uint32_t OverOne(uint32_t p, uint32_t d, int as, uint32_t colour, uint32_t fourth) {
    const uint32_t keep = 255u - ((p >> as) & 255u);
    uint32_t px = fourth;
    for (int sh = 0; sh < 32; sh += 8) {
        if (sh == as) continue;
        const uint32_t v = ((p >> sh) & 255u) + ((((d >> sh) & 255u) * keep + 128u) * 257u >> 16);
        px |= std::min(v, 255u) << sh;
    }
    return (px & (colour | fourth));
}

#if defined(__SSE2__)
// Four pixels at a time, each channel in a 16-bit lane, the same sums as OverOne.
template <int kAlphaLane>
void OverRun(const uint32_t* in, uint32_t* out, int n, uint32_t colour, uint32_t fourth) {
    const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255);
    const __m128i k128 = _mm_set1_epi16(128), k257 = _mm_set1_epi16(static_cast<short>(257));
    const __m128i colours = _mm_set1_epi32(static_cast<int>(colour));
    const __m128i fourths = _mm_set1_epi32(static_cast<int>(fourth));
    constexpr int kBroadcast = kAlphaLane * 0x55;  // the alpha lane into all four
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        auto half = [&](__m128i ph, __m128i dh) {
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(ph, kBroadcast), kBroadcast);
            const __m128i keep = _mm_sub_epi16(k255, a);
            return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(dh, keep), k128), k257);
        };
        const __m128i lo = half(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(d, zero));
        const __m128i sum = _mm_adds_epu8(_mm_packus_epi16(lo, hi), _mm_and_si128(p, colours));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_and_si128(sum, colours), fourths));
    }
    for (; i < n; ++i) out[i] = OverOne(in[i], out[i], kAlphaLane * 8, colour, fourth);
}
#endif

}  // namespace

void CompositeImage::Over(SDL_Surface* target, const SDL_Rect& clip) const {
    SDL_Rect part;
    if (!SDL_IntersectRect(&box_, &clip, &part)) return;
    const uint32_t colour = (255u << rs_) | (255u << gs_) | (255u << bs_);
    const uint32_t fourth = target->format->Amask;  // the fill keeps the target opaque
    const int rows = static_cast<int>(rows_.size()) - 1;
    const int lo = part.x - box_.x, hi = lo + part.w;
    auto* base = static_cast<uint8_t*>(target->pixels);
    for (int y = part.y; y < part.y + part.h; ++y) {
        const int r = y - box_.y;
        if (r >= rows) break;
        auto* out = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * target->pitch) + box_.x;
        for (uint32_t s = rows_[static_cast<size_t>(r)]; s < rows_[static_cast<size_t>(r) + 1]; ++s) {
            const Span& span = spans_[s];
            const int from = std::max(lo, static_cast<int>(span.x));
            const int to = std::min(hi, static_cast<int>(span.x) + static_cast<int>(span.n));
            if (from >= to) continue;
            const uint32_t* in = pixels_.data() + span.first + (from - span.x);
            if (span.opaque) {
                // Kept with the fourth byte of an opaque target already in place.
                std::memcpy(out + from, in, static_cast<size_t>(to - from) * 4);
                continue;
            }
#if defined(__SSE2__)
            if (as_ == 24) {
                OverRun<3>(in, out + from, to - from, colour, fourth);
                continue;
            }
            if (as_ == 0) {
                OverRun<0>(in, out + from, to - from, colour, fourth);
                continue;
            }
#endif
            for (int x = from; x < to; ++x, ++in) out[x] = OverOne(*in, out[x], as_, colour, fourth);
        }
    }
}

}  // namespace gr
