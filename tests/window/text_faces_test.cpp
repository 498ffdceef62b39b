// The painter keeps one font face a style and sets it to each size as it is asked for: a text
// drawn after other sizes (and the other style) has the pixels of a face opened at its size; a
// text too long for its box still wraps; a missing bold face falls back on the regular one, and
// without the regular one no text is drawn. Painting into a surface, texts kept as their
// coverage alone paint the pixels their textures did.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sdl/painter.hpp"
#include "platform/sdl/window.hpp"

namespace gr {
namespace {

constexpr int kW = 160, kH = 90;

DrawList Text(const std::string& text, float size, bool bold, float box_w = kW) {
    DrawList l;
    l.Reset(kW, kH, {0.1f, 0.1f, 0.1f, 1});
    l.AddText({text, {0, 0}, {box_w, kH}, size, {1, 1, 1, 1}, TextAlign::Center, bold});
    return l;
}

RgbaImage PaintOnce(const DrawList& list, FontFiles fonts = {}) {
    OffscreenTarget target(kW, kH, std::move(fonts));
    EXPECT_TRUE(target.ok()) << target.error();
    target.Paint(list);
    return target.Read();
}

TEST(TextFaces, OneFaceSwitchedBetweenSizesDrawsAsAFaceOfThatSize) {
    for (bool bold : {false, true}) {
        const RgbaImage fresh = PaintOnce(Text("Grid 0123 Rally", 18, bold));
        OffscreenTarget target(kW, kH);
        ASSERT_TRUE(target.ok());
        target.Paint(Text("Grid 0123 Rally", 31, bold));
        target.Paint(Text("Grid 0123 Rally", 12, !bold));
        target.Paint(Text("Grid 0123 Rally", 18, bold));
        EXPECT_EQ(target.Read().pixels, fresh.pixels) << "bold " << bold;
    }
}

TEST(TextFaces, ATextLongerThanItsBoxWrapsAndAShortOneDoesNot) {
    // White rows: one line of text for the short one, several for the long one in a narrow box.
    auto lit_rows = [](const RgbaImage& image) {
        int rows = 0;
        for (int y = 0; y < image.height; ++y) {
            bool lit = false;
            for (int x = 0; x < image.width && !lit; ++x) lit = image.At(x, y)[0] > 200;
            rows += lit ? 1 : 0;
        }
        return rows;
    };
    const int one_line = lit_rows(PaintOnce(Text("Rally", 16, false, 120)));
    const int wrapped = lit_rows(PaintOnce(Text("Rally rally rally rally", 16, false, 120)));
    EXPECT_GT(one_line, 5);
    EXPECT_GT(wrapped, one_line * 3 / 2);
}

TEST(TextFaces, AMissingBoldFaceDrawsRegularAndNoRegularFaceDrawsNoText) {
    const FontFiles normal;
    const RgbaImage regular = PaintOnce(Text("Grid 0123 Rally", 18, false));
    ASSERT_NE(regular.pixels, PaintOnce(Text("Grid 0123 Rally", 18, true)).pixels);
    EXPECT_EQ(PaintOnce(Text("Grid 0123 Rally", 18, true), {normal.regular, "/nonexistent/bold.ttf"}).pixels,
              regular.pixels);

    OffscreenTarget target(kW, kH, {"/nonexistent/regular.ttf", normal.bold});
    ASSERT_TRUE(target.ok());
    EXPECT_FALSE(target.painter()->fontsOk());
    target.Paint(Text("Grid 0123 Rally", 18, true));
    const RgbaImage blank = target.Read();
    for (size_t i = 0; i + 3 < blank.pixels.size(); i += 4)
        ASSERT_EQ(blank.pixels[i], blank.pixels[0]) << "a text was drawn at pixel " << i / 4;
}

// The same list painted by a painter that keeps texts as their coverage (it paints into the
// renderer's surface) and by one that keeps textures: several texts in one frame, each larger
// than the one before and then a small one again, in other colours, so that the one texture
// they are drawn from is grown and refilled between the texts it shows.
TEST(TextFaces, TextsKeptAsCoveragePaintAsTexturesDo) {
    DrawList l;
    l.Reset(kW, kH, {0.1f, 0.2f, 0.3f, 1});
    l.AddText({"Grid", {0, 60}, {kW, kH}, 14, {1, 1, 1, 1}, TextAlign::Left, false});
    l.AddText({"Touchez l'\xc3\xa9" "cran", {0, 30}, {kW, 60}, 20, {1, 0.8f, 0.1f, 0.5f},
               TextAlign::Center, true});
    l.AddText({"Rally 42", {0, 0}, {kW, 40}, 30, {0.2f, 0.9f, 0.4f, 1}, TextAlign::Right, false});
    l.AddText({"Grid", {40, 0}, {kW, 30}, 14, {0.9f, 0.1f, 0.1f, 0.8f}, TextAlign::Left, false});
    const SDL_Rect view{0, 0, kW, kH};
    auto paint = [&](bool into_surface) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
        std::vector<Uint8> out;
        if (r) {
            {
                Painter p(r);
                if (into_surface) p.SetSurface(s);
                p.Paint(l, view, kW, kH);
                p.Paint(l, view, kW, kH);  // from the cache
                SDL_RenderFlush(r);
            }
            SDL_DestroyRenderer(r);
            out.resize(static_cast<size_t>(s->pitch) * kH);
            std::memcpy(out.data(), s->pixels, out.size());
        }
        SDL_FreeSurface(s);
        return out;
    };
    const std::vector<Uint8> coverage = paint(true), textures = paint(false);
    ASSERT_FALSE(textures.empty());
    EXPECT_EQ(coverage, textures);
    const std::vector<Uint8> background = [&] {
        DrawList empty;
        empty.Reset(kW, kH, l.clear);
        std::swap(l, empty);
        auto b = paint(false);
        std::swap(l, empty);
        return b;
    }();
    EXPECT_NE(textures, background);  // the texts were drawn
}

}  // namespace
}  // namespace gr
