#pragma once
// One frame's drawing, flattened: triangles with per-vertex colour and text items, in the order
// they are to be painted, in pixels of the game's view with y up (origin bottom-left). The render
// phase fills it from the scene (collect.hpp); a backend only has to paint it, so the collection
// is the same with or without a window and can be tested headless.
//
// A collector that keeps a cache across frames (collect.hpp) hands over the geometry that did not
// change as shared blocks, each with a stamp that changes whenever its vertices do: the list of
// one frame then costs little to build, and comparing two frames' lists (to paint only when
// something changed) costs little too.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geom/vec2.hpp"
#include "platform/render/affine.hpp"
#include "platform/scene/math.hpp"

namespace gr {

// A vertex's colour in 8 bits a channel, as it is painted: a list holds many thousands of
// vertices (a large track's blocks, kept from frame to frame), and four floats would make each
// vertex twice as large. Made from a `Color` (rounded to the nearest step, clamped), and turned
// back into one.
struct VertexColor {
    uint8_t red = 255, green = 255, blue = 255, alpha = 255;

    VertexColor() = default;
    VertexColor(Color c) : red(Step(c.r)), green(Step(c.g)), blue(Step(c.b)), alpha(Step(c.a)) {}
    VertexColor(float r, float g, float b, float a = 1) : VertexColor(Color{r, g, b, a}) {}
    operator Color() const {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    }
    bool operator==(const VertexColor&) const = default;
    bool opaque() const { return alpha == 255; }

    static uint8_t Step(float v) {
        if (!(v > 0)) return 0;
        if (v >= 1) return 255;
        return static_cast<uint8_t>(v * 255.0f + 0.5f);
    }
};

struct DrawVertex {
    Vec2 pos;
    VertexColor color;
};

enum class TextAlign { Left, Center, Right };

// A text laid out in a box: wrapped to the box's width, centred vertically in it.
struct DrawText {
    std::string text;  // UTF-8; '\n' breaks lines
    Vec2 min, max;     // the box
    float size = 28;   // font size in pixels
    Color color;
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

// Triangles kept from frame to frame; `stamp` is unique to these vertices.
struct DrawBlock {
    std::vector<DrawVertex> vertices;
    uint64_t stamp = 0;
    float reach = 0;  // the largest |x| or |y| of its vertices (how far a change of map moves them)
    // The bounds of each run of kPartTriangles triangles, in order (the last run may be
    // shorter): a painter that paints only part of the view (the strips a moved layer uncovers)
    // skips the runs that lie outside it without mapping their vertices. Empty when not
    // measured: every triangle is then mapped.
    struct Part {
        Vec2 lo, hi;
    };
    static constexpr size_t kPartTriangles = 32;
    std::vector<Part> parts;

    // Sets `reach` and `parts` from the vertices.
    void Measure();
};

struct DrawCommand {
    enum class Kind { Triangles, Text, Block };
    Kind kind = Kind::Triangles;
    size_t first = 0;  // Triangles: first vertex; Text: index into texts
    size_t count = 0;  // Triangles: vertex count (a multiple of 3); Block: its vertex count
    std::shared_ptr<const DrawBlock> block;  // Block
    Affine view;  // Block: maps its vertices to the view's pixels (a camera that moved)
};

class DrawList {
  public:
    int width = 0, height = 0;  // the view's pixels
    Color clear{0, 0, 0, 1};
    std::vector<DrawVertex> vertices;
    std::vector<DrawText> texts;
    std::vector<DrawCommand> commands;

    void Reset(int w, int h, Color clear_color) {
        width = w;
        height = h;
        clear = clear_color;
        vertices.clear();
        texts.clear();
        commands.clear();
    }

    // Appends one triangle; consecutive triangles share one command.
    void AddTriangle(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
        if (commands.empty() || commands.back().kind != DrawCommand::Kind::Triangles)
            commands.push_back({DrawCommand::Kind::Triangles, vertices.size(), 0});
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
        commands.back().count += 3;
    }
    void AddTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
        AddTriangle({a, color}, {b, color}, {c, color});
    }
    void AddQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color) {
        AddTriangle(a, b, c, color);
        AddTriangle(a, c, d, color);
    }
    void AddBlock(std::shared_ptr<const DrawBlock> block, const Affine& view = {}) {
        if (!block || block->vertices.empty()) return;
        const size_t n = block->vertices.size();
        commands.push_back({DrawCommand::Kind::Block, 0, n, std::move(block), view});
    }
    void AddText(DrawText text) {
        commands.push_back({DrawCommand::Kind::Text, texts.size(), 1});
        texts.push_back(std::move(text));
    }
    size_t triangleCount() const {
        size_t n = vertices.size();
        for (const DrawCommand& c : commands)
            if (c.kind == DrawCommand::Kind::Block) n += c.count;
        return n / 3;
    }
};

// Whether two lists paint the same picture: the same commands, blocks and texts, colours equal in
// 8 bits, and no vertex more than `tolerance` pixels apart.
bool PaintsTheSame(const DrawList& a, const DrawList& b, float tolerance);

}  // namespace gr
