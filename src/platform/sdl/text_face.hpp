#pragma once
// Texts rendered with FreeType: one face opened from a font file mapped into memory, set to a
// pixel size, and a UTF-8 text laid out on one line or wrapped to a width, into a white surface
// whose alpha is the glyphs' coverage (tinted when it is drawn).
//
// Metrics are those of the face at the size in pixels (72 dpi): ascent, descent and line height
// rounded up to whole pixels. Glyphs are hinted (FreeType's normal hinting), anti-aliased, and
// advance by their hinted widths, kerned by the face's kerning table when it has one.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/draw_list.hpp"

struct FT_FaceRec_;

namespace gr {

class TextFace {
  public:
    // The face of this font file, or null (with the reason in `error`, when given) when the
    // file cannot be read as a font.
    static std::unique_ptr<TextFace> Open(const std::string& file, std::string* error = nullptr);
    ~TextFace();
    TextFace(const TextFace&) = delete;
    TextFace& operator=(const TextFace&) = delete;

    // Sets the face's size in pixels (the em square); false when the face cannot take it.
    bool SetSize(int pixels);
    int size() const { return pixels_; }
    int ascent() const { return ascent_; }      // above the baseline, in pixels
    int lineHeight() const { return height_; }  // a line's box: ascent to descent
    int lineSkip() const { return skip_; }      // from one line's top to the next's

    // The face's glyph for a character; 0 is its missing glyph.
    unsigned GlyphIndex(char32_t c) const;

    // Renders `utf8` at the current size into a new ARGB8888 surface (the caller frees it):
    // white, alpha the coverage. `wrap` 0 keeps each line whole ('\n' still breaks lines);
    // otherwise lines break at spaces so that each fits in `wrap` pixels (a word longer than
    // that is cut where it must). Lines are aligned inside the widest one, `lineSkip` apart.
    // Null for an empty text, or when the surface cannot be made.
    SDL_Surface* Render(std::string_view utf8, int wrap, TextAlign align);

  private:
    struct Library;
    struct Glyph {
        int left = 0, top = 0;  // the bitmap's place from the pen, y up from the baseline
        int w = 0, h = 0;
        long advance = 0;  // 26.6 pixels
        std::vector<uint8_t> coverage;
    };
    // A run of glyphs laid out from a pen at 0: each glyph's pen position in whole pixels, and
    // the run's extent (ink and advances), the ink's left edge possibly below 0.
    struct Line {
        size_t first = 0, count = 0;  // its glyphs in the laid-out text
        int left = 0, right = 0;      // extent from the pen's start
        int top = 0, bottom = 0;      // ink rows from the line's top (top may be negative)
        int width() const { return right - left; }
    };
    struct Placed {
        const Glyph* glyph = nullptr;
        unsigned index = 0;
        char32_t c = 0;
        long kern = 0;  // 26.6 pixels of kerning after the glyph before it
        int x = 0;      // pen position in its line, whole pixels
    };

    TextFace() = default;
    const Glyph* LoadGlyph(unsigned index);
    // Lays out glyphs [first, first + count) of `glyphs` on one line, from the pen at 0.
    Line Measure(std::vector<Placed>& glyphs, size_t first, size_t count) const;
    // Breaks the same glyphs into lines no wider than `wrap` where it can, added to `lines`.
    void Wrap(std::vector<Placed>& glyphs, size_t first, size_t count, int wrap,
              std::vector<Line>& lines) const;

    std::shared_ptr<Library> library_;
    FT_FaceRec_* face_ = nullptr;
    void* map_ = nullptr;  // the font file, mapped
    size_t map_size_ = 0;
    bool kerning_ = false;
    int pixels_ = 0, ascent_ = 0, height_ = 0, skip_ = 0;
    // Rendered glyphs by size and index; emptied when it grows past kGlyphCacheBytes.
    static constexpr size_t kGlyphCacheBytes = 512 * 1024;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    size_t glyph_bytes_ = 0;
};

}  // namespace gr
