// The text rasteriser: sizes in pixels at 72 dpi, lines broken by '\n' and wrapped at spaces
// (a word wider than the width cut), lines aligned inside the widest, accents and invalid UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sdl/painter.hpp"
#include "platform/sdl/text_face.hpp"

namespace gr {
namespace {

const std::string kRegular = FontFiles{}.regular;
const std::string kBold = FontFiles{}.bold;

struct Alpha {
    int w = 0, h = 0;
    std::vector<uint8_t> a;
    bool white = true;  // every pixel's colour is white
    long Sum() const {
        long s = 0;
        for (uint8_t v : a) s += v;
        return s;
    }
    // The columns and rows holding ink within rows [y0, y1); false when there is none.
    bool Ink(int y0, int y1, int& left, int& right, int& top, int& bottom) const {
        left = w, right = -1, top = h, bottom = -1;
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = 0; x < w; ++x)
                if (a[static_cast<size_t>(y * w + x)] > 0) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        return right >= 0;
    }
};

std::unique_ptr<TextFace> Face(const std::string& file, int pixels) {
    auto face = TextFace::Open(file);
    EXPECT_TRUE(face && face->SetSize(pixels)) << file;
    return face;
}

// Renders and reads back the alpha plane; w = -1 when nothing was rendered.
Alpha Render(TextFace& face, const std::string& text, int wrap = 0,
             TextAlign align = TextAlign::Left) {
    Alpha out;
    SDL_Surface* s = face.Render(text, wrap, align);
    if (!s) {
        out.w = -1;
        return out;
    }
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
    out.w = s->w, out.h = s->h;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
            out.a.push_back(static_cast<uint8_t>(p >> 24));
            out.white = out.white && (p & 0xFFFFFFu) == 0xFFFFFFu;
        }
    SDL_FreeSurface(s);
    return out;
}

TEST(TextFace, SizesAreInPixelsAsTheWindowHadThem) {
    // Line boxes and surfaces of the sizes the window has always drawn (these texts have no
    // kerned pair, so their widths are the glyphs' hinted advances alone).
    struct Case {
        const std::string* file;
        int pixels, ascent, height, skip;
        const char* text;
        int w, h;
    } cases[] = {
        {&kRegular, 12, 12, 14, 14, "Grid 0123 Rally", 93, 15},  // the 'y' hangs a row lower
        {&kRegular, 18, 17, 21, 21, "Grid 0123 Rally", 138, 21},
        {&kBold, 24, 23, 28, 28, "Grid 0123 Rally", 207, 28},
        {&kRegular, 24, 23, 28, 28, "Améliorations", 167, 28},
        {&kBold, 31, 29, 37, 37, "Grid 0123 Rally", 270, 37},
        {&kRegular, 48, 45, 56, 56, "Améliorations", 330, 56},
    };
    for (const Case& c : cases) {
        auto face = Face(*c.file, c.pixels);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->ascent(), c.ascent) << c.pixels;
        EXPECT_EQ(face->lineHeight(), c.height) << c.pixels;
        EXPECT_EQ(face->lineSkip(), c.skip) << c.pixels;
        const Alpha a = Render(*face, c.text);
        EXPECT_EQ(a.w, c.w) << c.text << " at " << c.pixels;
        EXPECT_EQ(a.h, c.h) << c.text << " at " << c.pixels;
        EXPECT_TRUE(a.white);
    }
}

TEST(TextFace, LinesBreakAtNewLinesAndWrapAtSpacesAlignedInsideTheWidest) {
    auto face = Face(kRegular, 18);
    ASSERT_TRUE(face);
    const int skip = face->lineSkip();
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    struct Case {
        std::string text;
        int wrap;
        TextAlign align;
        int lines;
    } cases[] = {
        {fox, 0, TextAlign::Left, 1},
        {fox, 1000, TextAlign::Center, 1},  // it fits: one line, as without a width
        {fox, 120, TextAlign::Left, 4},
        {fox, 120, TextAlign::Center, 4},
        {fox, 120, TextAlign::Right, 4},
        {fox, 200, TextAlign::Right, 3},
        {"ligne un\nligne deux", 0, TextAlign::Center, 2},
        {"ligne un\n\nligne deux", 1000, TextAlign::Left, 3},
        {"Supercalifragilistic", 60, TextAlign::Left, 3},  // one word wider than the width
        {"a Supercalifragilistic b", 60, TextAlign::Center, 5},
        {"Rally", 1, TextAlign::Right, 5},  // narrower than any glyph: one a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " wrapped at " + std::to_string(c.wrap));
        const Alpha a = Render(*face, c.text, c.wrap, c.align);
        ASSERT_GT(a.w, 0);
        EXPECT_GE(a.h, (c.lines - 1) * skip + face->lineHeight());
        EXPECT_LT(a.h, c.lines * skip + 3);
        if (c.wrap > 1) {
            EXPECT_LE(a.w, c.wrap);
        }
        // No glyph is lost or drawn twice by the breaking: as much ink as the text on one line.
        std::string flat = c.text;
        std::replace(flat.begin(), flat.end(), '\n', ' ');
        const long one_line = Render(*face, flat).Sum();
        EXPECT_NEAR(static_cast<double>(a.Sum()), static_cast<double>(one_line), one_line * 0.01);
        // Each line's ink keeps to its place: its left edge, its right edge or the middle.
        int lit = 0;
        for (int i = 0; i < c.lines; ++i) {
            int left, right, top, bottom;
            if (!a.Ink(i * skip, (i + 1) * skip, left, right, top, bottom)) continue;  // empty line
            ++lit;
            const int before = left, after = a.w - 1 - right;
            const int off = c.align == TextAlign::Left    ? before
                            : c.align == TextAlign::Right ? after
                                                          : std::abs(before - after);
            EXPECT_LE(off, c.align == TextAlign::Center ? 3 : 2) << "line " << i;
        }
        EXPECT_GE(lit, c.lines - 1);
    }
    // A '\n' breaks a line whatever the width: the two lines are as wide as the wider alone.
    EXPECT_EQ(Render(*face, "ligne un\nligne deux").w, Render(*face, "ligne deux").w);
}

TEST(TextFace, FrenchAccentsAreDrawnWithTheirOwnGlyphs) {
    struct Case {
        std::string text, plain;  // the same without accents
        std::u32string chars;
    } cases[] = {
        {"Touchez l'écran pour commencer", "Touchez l'ecran pour commencer",
         U"Touchez l'écran pour commencer"},
        {"Améliorations", "Ameliorations", U"Améliorations"},
        {"À bientôt, garçon ! Où ça ?", "A bientot, garcon ! Ou ca ?", U"À bientôt, garçon ! Où ça ?"},
    };
    for (const std::string* file : {&kRegular, &kBold}) {
        auto face = Face(*file, 24);
        ASSERT_TRUE(face);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            for (char32_t ch : c.chars) EXPECT_NE(face->GlyphIndex(ch), 0u) << static_cast<unsigned>(ch);
            // Each accented letter decoded as one character of its base letter's width (not two
            // Latin-1 letters, nor a replacement mark), with its accent's ink added.
            const Alpha accented = Render(*face, c.text), plain = Render(*face, c.plain);
            EXPECT_EQ(accented.w, plain.w);
            EXPECT_GT(accented.Sum(), plain.Sum());
        }
    }
}

TEST(TextFace, InvalidUtf8BecomesReplacementMarksAndNothingIsDrawnForNothing) {
    auto face = Face(kRegular, 24);
    ASSERT_TRUE(face);
    ASSERT_NE(face->GlyphIndex(0xFFFD), 0u);
    const std::pair<std::string, std::string> cases[] = {
        {"a\xFF" "b", "a\uFFFD" "b"},                    // a byte that starts nothing
        {"\xC3", "\uFFFD"},                              // cut short at the end
        {"\xC3" "a", "\uFFFD" "a"},                      // cut short by a plain letter
        {"\xC0\xAF", "\uFFFD\uFFFD"},                    // an overlong '/'
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},          // a surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"é\xE2\x82", "é\uFFFD\uFFFD"},
    };
    for (const auto& [bad, shown] : cases) {
        const Alpha a = Render(*face, bad), b = Render(*face, shown);
        EXPECT_EQ(a.w, b.w) << shown;
        EXPECT_EQ(a.a, b.a) << shown;
    }
    EXPECT_EQ(Render(*face, "").w, -1);
    EXPECT_EQ(Render(*face, "", 100, TextAlign::Center).w, -1);
    EXPECT_EQ(Render(*face, "\n").w, -1);
    EXPECT_GT(Render(*face, " ").w, 0);  // a space is as wide as its advance, with no ink
}

TEST(TextFace, PairsOfTheKerningTableAreKerned) {
    auto face = Face(kRegular, 24);
    ASSERT_TRUE(face);
    // The same glyphs: "AVAVAV" has five kerned pairs, "AAAVVV" one.
    EXPECT_LE(Render(*face, "AVAVAV").w, Render(*face, "AAAVVV").w - 4);
}

TEST(TextFace, AFileThatIsNotAFontDoesNotOpen) {
    std::string error;
    EXPECT_EQ(TextFace::Open("/nonexistent/font.ttf", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
    EXPECT_EQ(TextFace::Open(GR_SOURCE_DIR "/CMakeLists.txt"), nullptr);
}

}  // namespace
}  // namespace gr
