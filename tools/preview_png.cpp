/*
 * Draws a track into an RGB pixel buffer and encodes it as a PNG without an image or compression
 * library. Two small conversions map world points to pixels, with row 0 at the top, and the shapes
 * are made of filled triangles and rows of discs. Later drawing covers earlier, so the order runs
 * from the grass and surface up to the start grid. The finished rows are wrapped in stored zlib
 * blocks, put into checksummed chunks and written out together.
 */
#include "preview_png.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace gr::trackgen {
namespace {

struct Rgb {
    uint8_t r, g, b;
};

class Canvas {
  public:
    Canvas(int w, int h, Rgb bg) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, bg) {}
    int width() const { return w_; }
    int height() const { return h_; }
    void Set(int x, int y, Rgb c) {
        // Points outside the picture are dropped, so shapes may run over its edges without
        // clipping themselves.
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<size_t>(y) * w_ + x] = c;
    }
    void Disc(float cx, float cy, float r, Rgb c) {
        for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r) + 1; ++y) {
            for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r) + 1; ++x) {
                // Measured at the pixel's centre. A disc of radius 0.71 or more holds at least one
                // centre; the thinnest lines at 20 pixels a unit have 0.04 * 20 = 0.8, so each of
                // their discs leaves a mark.
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                if (dx * dx + dy * dy <= r * r) Set(x, y, c);
            }
        }
    }
    void Line(float ax, float ay, float bx, float by, float r, Rgb c) {
        const float len = std::hypot(bx - ax, by - ay);
        // Places discs about half a pixel apart. At least one step is needed, or a line of no
        // length would divide by zero.
        const int steps = std::max(1, static_cast<int>(len * 2));
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            Disc(ax + (bx - ax) * t, ay + (by - ay) * t, r, c);
        }
    }
    void Triangle(const std::array<std::array<float, 2>, 3>& p, Rgb c) {
        const float minx = std::min({p[0][0], p[1][0], p[2][0]}),
                    maxx = std::max({p[0][0], p[1][0], p[2][0]});
        const float miny = std::min({p[0][1], p[1][1], p[2][1]}),
                    maxy = std::max({p[0][1], p[1][1], p[2][1]});
        auto edge = [](const std::array<float, 2>& a, const std::array<float, 2>& b, float x,
                       float y) { return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]); };
        for (int y = static_cast<int>(miny); y <= static_cast<int>(maxy); ++y) {
            for (int x = static_cast<int>(minx); x <= static_cast<int>(maxx); ++x) {
                const float fx = x + 0.5f, fy = y + 0.5f;
                const float e0 = edge(p[0], p[1], fx, fy), e1 = edge(p[1], p[2], fx, fy),
                            e2 = edge(p[2], p[0], fx, fy);
                // A point is inside when it lies on the same side of all three edges; taking both
                // signs lets the corners come in either winding. Zero counts as inside, so
                // triangles sharing an edge leave no seam.
                if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))
                    Set(x, y, c);
            }
        }
    }
    std::vector<uint8_t> Rows() const {
        std::vector<uint8_t> out;
        out.reserve(static_cast<size_t>(h_) * (1 + 3 * w_));
        for (int y = 0; y < h_; ++y) {
            out.push_back(0);  // filter: none
            for (int x = 0; x < w_; ++x) {
                const Rgb c = px_[static_cast<size_t>(y) * w_ + x];
                out.insert(out.end(), {c.r, c.g, c.b});
            }
        }
        return out;
    }

  private:
    int w_, h_;
    std::vector<Rgb> px_;
};

// Returns the register before its final inversion, which the caller applies.
uint32_t Crc(const uint8_t* d, size_t n, uint32_t c = 0xffffffffu) {
    for (size_t i = 0; i < n; ++i) {
        c ^= d[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c;
}

void Be32(std::vector<uint8_t>& o, uint32_t v) {
    o.insert(o.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                       static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    Be32(png, static_cast<uint32_t>(data.size()));
    // The length counts the data alone, but the checksum covers the four type letters too, hence
    // the joined body.
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Be32(png, Crc(body.data(), body.size()) ^ 0xffffffffu);
}

// A zlib stream of stored (uncompressed) blocks.
std::vector<uint8_t> Zlib(const std::vector<uint8_t>& raw) {
    // Read as one number, the header must divide by 31: 0x7801 is 30721 = 31 * 991.
    std::vector<uint8_t> z{0x78, 0x01};
    size_t pos = 0;
    do {
        // A stored block's length has 16 bits: 150000 bytes become blocks of 65535, 65535 and
        // 18930, the last one flagged. The do loop gives empty input a final block as well.
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                           static_cast<uint8_t>(~n), static_cast<uint8_t>((~n) >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<long>(pos),
                 raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // The checksum runs over the raw bytes, without the block headers.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Be32(z, (b << 16) | a);
    return z;
}

Rgb Of(TrackColor c) { return {c.r, c.g, c.b}; }

}  // namespace

bool WritePreviewPng(const TrackData& t, const std::vector<std::vector<Vec2>>& extra,
                     const std::string& path, int ppu) {
    const TrackCamera& cam = t.camera;
    const float margin = 2;
    const float minx = cam.min_x - margin, maxy = cam.max_y + margin;
    // The margin counts on both sides: a view 30 units wide at 20 pixels a unit gives (30 + 4) *
    // 20 = 680 pixels.
    const int w = static_cast<int>((cam.max_x - cam.min_x + 2 * margin) * ppu);
    const int h = static_cast<int>((cam.max_y - cam.min_y + 2 * margin) * ppu);
    Canvas cv(w, h, Of(t.decorations.grass));
    auto X = [&](float x) { return (x - minx) * ppu; };
    // World y points up while rows run down, so the top of the view lands on row 2 * 20 = 40,
    // below the margin.
    auto Y = [&](float y) { return (maxy - y) * ppu; };
    auto fill = [&](const std::vector<Vec2>& poly, Rgb c) {
        for (const auto& tri : Triangulate(poly)) {
            cv.Triangle({{{X(tri[0].x), Y(tri[0].y)},
                          {X(tri[1].x), Y(tri[1].y)},
                          {X(tri[2].x), Y(tri[2].y)}}},
                        c);
        }
    };
    auto poly = [&](const std::vector<Vec2>& p, bool closed, float r, Rgb c) {
        // A closed line gets one more segment, which the modulo leads back to the first point: 4
        // points give 3 segments open and 4 closed. Comparing i + 1 avoids a size minus one, which
        // would wrap for an empty list.
        for (size_t i = 0; i + 1 < p.size() + (closed ? 1 : 0); ++i) {
            const Vec2 a = p[i], b = p[(i + 1) % p.size()];
            cv.Line(X(a.x), Y(a.y), X(b.x), Y(b.y), r, c);
        }
    };
    for (const auto& r : t.decorations.runoff) fill(r, Of(t.decorations.runoff_color));
    for (const auto& s : t.surface) fill(s, Of(t.decorations.surface));
    for (const auto& k : t.decorations.kerbs) {
        for (size_t i = 0; i + 1 < k.points.size(); ++i) {
            const Vec2 a = k.points[i], b = k.points[i + 1];
            cv.Line(X(a.x), Y(a.y), X(b.x), Y(b.y), ppu * 0.12f,
                    i % 2 ? Of(t.decorations.kerb_alt) : Of(t.decorations.kerb));
        }
    }
    for (const auto& b : t.borders) poly(b.points, b.closed, ppu * 0.05f, Of(t.decorations.border));
    poly(t.finish_line.shape.points, false, ppu * 0.06f, Of(t.decorations.finish));
    poly(t.guard_line.shape.points, false, ppu * 0.04f, {255, 160, 0});
    for (int x = static_cast<int>(cam.min_x); x <= static_cast<int>(cam.max_x); ++x) {
        for (int y = static_cast<int>(cam.min_y); y <= static_cast<int>(cam.max_y); ++y) {
            cv.Disc(X(static_cast<float>(x)), Y(static_cast<float>(y)), ppu * 0.04f, {30, 30, 30});
        }
    }
    const Rgb car[3] = {{255, 235, 59}, {0, 188, 212}, {156, 39, 176}};
    // Index i is car i + 3, the order in which Generate stores the lines. An empty path draws
    // nothing.
    for (size_t i = 0; i < 3; ++i) {
        poly(t.computer_paths[i], false, ppu * 0.04f, car[i]);
        for (Vec2 p : t.computer_paths[i]) cv.Disc(X(p.x), Y(p.y), ppu * 0.1f, car[i]);
    }
    for (const auto& e : extra) {
        poly(e, false, ppu * 0.05f, {255, 0, 255});
        for (Vec2 p : e) cv.Disc(X(p.x), Y(p.y), ppu * 0.1f, {255, 0, 255});
    }
    for (size_t i = 0; i < 5; ++i) {
        cv.Disc(X(t.starts[i].x), Y(t.starts[i].y), ppu * 0.22f,
                i == 0 ? Rgb{220, 0, 0} : Rgb{255, 255, 255});
    }
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    Be32(ihdr, static_cast<uint32_t>(cv.width()));
    Be32(ihdr, static_cast<uint32_t>(cv.height()));
    // The three zeros mean standard compression, a filter byte on each row, which Rows() supplies,
    // and no interlacing.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", Zlib(cv.Rows()));
    Chunk(png, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    // After a failed open the write does nothing and the result is false.
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

}  // namespace gr::trackgen
