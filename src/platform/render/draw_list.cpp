/*
 * Decides whether two draw lists look alike within a pixel tolerance, and measures the blocks that
 * such lists share. Measure has to run once a block's vertices are set, because the comparison
 * uses its reach to bound how far a changed map moves them, without visiting them. Cheap checks
 * come first: view, clear colour and counts, then commands, and only then loose vertices and
 * texts.
 */
#include "platform/render/draw_list.hpp"

#include <algorithm>
#include <cmath>

namespace gr {
namespace {

// Two colours the painter paints alike: the same in 8 bits a channel.
bool SameBytes(const Color& a, const Color& b) { return VertexColor(a) == VertexColor(b); }

// The wording, weight and alignment must match exactly; size and box edges may each differ by up
// to the tolerance, inclusive.
bool SameText(const DrawText& a, const DrawText& b, float tolerance) {
    return a.text == b.text && a.bold == b.bold && a.align == b.align &&
           std::fabs(a.size - b.size) <= tolerance && SameBytes(a.color, b.color) &&
           std::fabs(a.min.x - b.min.x) <= tolerance && std::fabs(a.min.y - b.min.y) <= tolerance &&
           std::fabs(a.max.x - b.max.x) <= tolerance && std::fabs(a.max.y - b.max.y) <= tolerance;
}

}  // namespace

void DrawBlock::Measure() {
    reach = 0;
    parts.clear();
    const size_t part_vertices = kPartTriangles * 3;
    // Rounds up: 200 vertices at 96 a run reserve (200 + 95) / 96 = 3 parts, for runs of 96, 96
    // and 8.
    parts.reserve((vertices.size() + part_vertices - 1) / part_vertices);
    for (size_t first = 0; first < vertices.size(); first += part_vertices) {
        const size_t end = std::min(vertices.size(), first + part_vertices);
        Part part{vertices[first].pos, vertices[first].pos};
        for (size_t i = first; i < end; ++i) {
            const Vec2 p = vertices[i].pos;
            reach = std::max({reach, std::fabs(p.x), std::fabs(p.y)});
            part.lo = {std::min(part.lo.x, p.x), std::min(part.lo.y, p.y)};
            part.hi = {std::max(part.hi.x, p.x), std::max(part.hi.y, p.y)};
        }
        parts.push_back(part);
    }
}

bool PaintsTheSame(const DrawList& a, const DrawList& b, float tolerance) {
    if (a.width != b.width || a.height != b.height || !SameBytes(a.clear, b.clear)) return false;
    // Equal counts let the loops below index both lists with one `i`.
    if (a.commands.size() != b.commands.size() || a.vertices.size() != b.vertices.size() ||
        a.texts.size() != b.texts.size())
        return false;
    for (size_t i = 0; i < a.commands.size(); ++i) {
        const DrawCommand& x = a.commands[i];
        const DrawCommand& y = b.commands[i];
        if (x.kind != y.kind || x.count != y.count) return false;
        if (x.kind == DrawCommand::Kind::Block) {
            if (x.block != y.block || x.block->stamp != y.block->stamp) return false;
            // How far the two maps put any of the block's vertices apart.
            const Affine &u = x.view, &w = y.view;
            // No coordinate exceeds the reach, so this bounds the gap for the whole block: at
            // reach 500, a scale going from 1 to 1.001 plus a shift of 0.25 gives 0.75 pixels.
            const float r = x.block->reach;
            const float dx = (std::fabs(u.a - w.a) + std::fabs(u.c - w.c)) * r + std::fabs(u.tx - w.tx);
            const float dy = (std::fabs(u.b - w.b) + std::fabs(u.d - w.d)) * r + std::fabs(u.ty - w.ty);
            // Negated so that a NaN in either map counts as a difference.
            if (!(dx <= tolerance && dy <= tolerance)) return false;
        } else if (x.first != y.first) {
            return false;
        }
    }
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        const DrawVertex& x = a.vertices[i];
        const DrawVertex& y = b.vertices[i];
        if (x.pos == y.pos && x.color == y.color) continue;  // the usual case, and a cheap one
        if (std::fabs(x.pos.x - y.pos.x) > tolerance || std::fabs(x.pos.y - y.pos.y) > tolerance ||
            !(x.color == y.color))
            return false;
    }
    for (size_t i = 0; i < a.texts.size(); ++i)
        if (!SameText(a.texts[i], b.texts[i], tolerance)) return false;
    return true;
}

}  // namespace gr
