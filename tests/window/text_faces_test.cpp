// The painter keeps one font face a style and sets it to each size as it is asked for: a text
// drawn after other sizes (and the other style) has the pixels of a face opened at its size; a
// text too long for its box still wraps; a missing bold face falls back on the regular one, and
// without the regular one no text is drawn.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace gr
