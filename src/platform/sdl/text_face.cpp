/*
 * Turns a font file and a text into a white surface carrying the glyphs' coverage. A face comes
 * from `Open` and needs a successful `SetSize` before `Render` gives anything. `Render` decodes
 * the text into placed glyphs, takes each bitmap from a cache that `LoadGlyph` fills, has `Wrap`
 * and `Measure` split and position them as lines, then sizes the surface and copies the coverage
 * in. The FreeType face, its current size and the cache are shared by these steps, so `pixels_`
 * must match the size set in the face.
 */
#include "platform/sdl/text_face.hpp"

#include "platform/ui/utf8.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gr {

// One FreeType library for every face of the process, closed with the last face.
struct TextFace::Library {
    FT_Library ft = nullptr;
    ~Library() {
        if (ft) FT_Done_FreeType(ft);
    }
    // Only a weak reference is kept here; the faces hold the strong ones, so the library closes
    // with the last face and a later call starts a new one. A failed start is not remembered, and
    // the next call tries again.
    static std::shared_ptr<Library> Shared(std::string* error) {
        static std::weak_ptr<Library> shared;
        if (auto lib = shared.lock()) return lib;
        auto lib = std::make_shared<Library>();
        if (const FT_Error e = FT_Init_FreeType(&lib->ft); e != 0) {
            lib->ft = nullptr;
            if (error) *error = "FreeType could not start (error " + std::to_string(e) + ")";
            return nullptr;
        }
        shared = lib;
        return lib;
    }
};

namespace {

// Rounds a 26.6 value up to a whole pixel, still in 26.6: 65 gives 128, 64 stays 64. Negative
// values go towards zero: -65 gives -64.
long Ceil26(long v) { return (v + 63) & -64; }

}  // namespace

std::unique_ptr<TextFace> TextFace::Open(const std::string& file, std::string* error) {
    std::unique_ptr<TextFace> face(new TextFace);
    face->library_ = Library::Shared(error);
    if (!face->library_) return nullptr;
    FT_Library ft = face->library_->ft;
    // The file is mapped rather than read: FreeType reads its tables and glyphs from memory, and
    // only the pages it reads come in.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st{};
    // An empty file cannot be mapped, so it goes straight to the fallback below.
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
        const auto size = static_cast<size_t>(st.st_size);
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            if (FT_New_Memory_Face(ft, static_cast<const FT_Byte*>(map),
                                   static_cast<FT_Long>(size), 0, &face->face_) == 0) {
                // FreeType does not copy the bytes it is given, so the mapping must live as long
                // as the face.
                face->map_ = map;
                face->map_size_ = size;
            } else {
                face->face_ = nullptr;
                munmap(map, size);
            }
        }
    }
    // The mapping stays valid once its descriptor is closed.
    if (fd >= 0) close(fd);
    // Where the file cannot be mapped, FreeType reads it itself (and says why it cannot).
    if (!face->face_) {
        if (const FT_Error e = FT_New_Face(ft, file.c_str(), 0, &face->face_); e != 0) {
            face->face_ = nullptr;
            if (error) *error = file + ": not a font FreeType can open (error " + std::to_string(e) + ")";
            return nullptr;
        }
    }
    face->kerning_ = FT_HAS_KERNING(face->face_);
    return face;
}

// The face goes before the mapping it reads from. `library_` is released after this body, so
// FreeType itself closes last.
TextFace::~TextFace() {
    if (face_) FT_Done_Face(face_);
    if (map_) munmap(map_, map_size_);
}

bool TextFace::SetSize(int pixels) {
    if (pixels <= 0) return false;
    if (pixels == pixels_) return true;
    // The one size object of the face is set again: a size object a size would run the face's
    // font program once more for each (dearer, with DejaVu, than the few switches a frame has).
    pixels_ = 0;
    if (!FT_IS_SCALABLE(face_)) return false;
    // In 26.6 points at the default 72 dpi, where a point is a pixel: 16 pixels are passed as
    // 1024.
    if (FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(pixels) * 64, 0, 0) != 0) return false;
    const FT_Fixed scale = face_->size->metrics.y_scale;
    const long ascent = Ceil26(FT_MulFix(face_->ascender, scale));
    // FreeType's descender is normally negative, below the baseline, hence the subtractions that
    // give the height.
    const long descent = Ceil26(FT_MulFix(face_->descender, scale));
    ascent_ = static_cast<int>(ascent / 64);
    height_ = static_cast<int>(Ceil26(FT_MulFix(face_->ascender - face_->descender, scale)) / 64);
    skip_ = static_cast<int>(Ceil26(FT_MulFix(face_->height, scale)) / 64);
    if (height_ <= 0) height_ = static_cast<int>((ascent - descent) / 64);
    if (skip_ <= 0) skip_ = height_;
    pixels_ = pixels;
    return true;
}

unsigned TextFace::GlyphIndex(char32_t c) const {
    return static_cast<unsigned>(FT_Get_Char_Index(face_, static_cast<FT_ULong>(c)));
}

// The size sits in the key's upper 32 bits, so glyphs of several sizes stay cached together. A
// glyph that fails to load is cached too, empty and with no advance, and is not tried again. The
// pointer returned survives later insertions, as an `unordered_map` does not move its elements;
// only clearing the cache ends it.
const TextFace::Glyph* TextFace::LoadGlyph(unsigned index) {
    const uint64_t key = (static_cast<uint64_t>(pixels_) << 32) | index;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    Glyph g;
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) == 0) {
        FT_GlyphSlot slot = face_->glyph;
        g.advance = slot->advance.x;
        if (slot->format == FT_GLYPH_FORMAT_BITMAP ||
            FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& b = slot->bitmap;
            const bool gray = b.pixel_mode == FT_PIXEL_MODE_GRAY;
            if (gray || b.pixel_mode == FT_PIXEL_MODE_MONO) {
                g.left = slot->bitmap_left;
                g.top = slot->bitmap_top;
                g.w = static_cast<int>(b.width);
                g.h = static_cast<int>(b.rows);
                g.coverage.resize(static_cast<size_t>(g.w) * static_cast<size_t>(g.h));
                // The highest grey level, scaled to 255 below: with 17 levels it is 16, and a
                // value of 8 becomes 127.
                const int grays = gray && b.num_grays > 1 ? b.num_grays - 1 : 255;
                for (int y = 0; y < g.h; ++y) {
                    // Source rows are `pitch` bytes apart, which may differ from the width; the
                    // cached rows are packed.
                    const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
                    uint8_t* out = g.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(g.w);
                    if (gray && grays == 255) {
                        std::copy(row, row + g.w, out);
                        continue;
                    }
                    for (int x = 0; x < g.w; ++x) {
                        // One-bit rows hold the leftmost pixel in the highest bit: x = 10 reads
                        // byte 1, shifted right by 5.
                        const int v = gray ? row[x] * 255 / grays : (row[x >> 3] >> (7 - (x & 7)) & 1) * 255;
                        out[x] = static_cast<uint8_t>(v);
                    }
                }
            }
        }
    }
    glyph_bytes_ += g.coverage.size() + sizeof(Glyph) + 32;
    return &glyphs_.emplace(key, std::move(g)).first->second;
}

// Also writes each glyph's `x`, so the pens are those of the latest call that covered the glyph.
TextFace::Line TextFace::Measure(std::vector<Placed>& glyphs, size_t first, size_t count) const {
    Line line;
    line.first = first;
    line.count = count;
    line.top = 0;
    line.bottom = height_;
    long pen = 0;
    for (size_t i = first; i < first + count; ++i) {
        Placed& p = glyphs[i];
        // Kerning against the previous glyph means nothing at the start of a line.
        if (i > first) pen += p.kern;
        // The pen itself keeps its fractions, so rounding does not add up: advances of 7.5 pixels
        // put glyphs at 0, 7, 15 and 22.
        p.x = static_cast<int>(pen >> 6);
        pen += p.glyph->advance;
        if (p.glyph->w > 0 && p.glyph->h > 0) {
            line.left = std::min(line.left, p.x + p.glyph->left);
            line.right = std::max(line.right, p.x + p.glyph->left + p.glyph->w);
            line.top = std::min(line.top, ascent_ - p.glyph->top);
            line.bottom = std::max(line.bottom, ascent_ - p.glyph->top + p.glyph->h);
        }
    }
    // Advances count even without ink, so trailing spaces widen a line.
    line.right = std::max(line.right, static_cast<int>(pen >> 6));
    return line;
}

void TextFace::Wrap(std::vector<Placed>& glyphs, size_t first, size_t count, int wrap,
                    std::vector<Line>& lines) const {
    const size_t end = first + count;
    size_t start = first;
    while (true) {
        // A line that wraps leaves the spaces where it broke behind.
        if (start > first)
            while (start < end && glyphs[start].c == ' ') ++start;
        // Spaces left after the last break make no line of their own, while an empty paragraph
        // passes on and becomes a blank line.
        if (start >= end && start > first) return;
        const Line whole = Measure(glyphs, start, end - start);
        if (whole.width() <= wrap) {
            lines.push_back(whole);
            return;
        }
        // The furthest break before a space at which the line still fits.
        size_t cut = 0;
        Line best;
        for (size_t i = start + 1; i < end; ++i) {
            // A run of spaces offers one break, before its first space.
            if (glyphs[i].c != ' ' || glyphs[i - 1].c == ' ') continue;
            const Line l = Measure(glyphs, start, i - start);
            if (l.width() > wrap) break;
            cut = i;
            best = l;
        }
        if (cut == 0) {
            // Its first word alone is too wide: cut where it must, a glyph at least.
            size_t n = 1;
            best = Measure(glyphs, start, 1);
            while (start + n < end && glyphs[start + n].c != ' ') {
                const Line l = Measure(glyphs, start, n + 1);
                if (l.width() > wrap) break;
                best = l;
                ++n;
            }
            cut = start + n;
        }
        lines.push_back(best);  // its glyphs' pens as measured from the same start
        start = cut;
    }
}

SDL_Surface* TextFace::Render(std::string_view utf8, int wrap, TextAlign align) {
    if (utf8.empty() || pixels_ <= 0) return nullptr;
    // The glyphs this text holds pointers to stay while it is laid out: the cache is emptied
    // only here, between two texts.
    if (glyph_bytes_ > kGlyphCacheBytes) {
        glyphs_.clear();
        glyph_bytes_ = 0;
    }
    std::vector<Placed> glyphs;
    std::vector<std::pair<size_t, size_t>> paragraphs;  // first glyph, count
    glyphs.reserve(utf8.size());
    size_t start = 0;
    unsigned previous = 0;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, i);
        if (c == '\n') {
            paragraphs.emplace_back(start, glyphs.size() - start);
            start = glyphs.size();
            previous = 0;
            continue;
        }
        // Dropped, so "\r\n" breaks a line once.
        if (c == '\r') continue;
        Placed p;
        p.c = c == '\t' ? U' ' : c;
        p.index = GlyphIndex(p.c);
        p.glyph = LoadGlyph(p.index);
        if (kerning_ && previous != 0 && p.index != 0) {
            FT_Vector k{0, 0};
            if (FT_Get_Kerning(face_, previous, p.index, FT_KERNING_DEFAULT, &k) == 0) p.kern = k.x;
        }
        previous = p.index;
        glyphs.push_back(p);
    }
    // The last paragraph has no '\n' to close it; after a final '\n' it is empty and still takes a
    // line.
    paragraphs.emplace_back(start, glyphs.size() - start);

    std::vector<Line> lines;
    for (const auto& [first, count] : paragraphs) {
        if (wrap > 0)
            Wrap(glyphs, first, count, wrap, lines);
        else
            lines.push_back(Measure(glyphs, first, count));
    }
    int width = 0, above = 0, height = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int top = static_cast<int>(i) * skip_;
        width = std::max(width, lines[i].width());
        // How far ink rises over the first line's top: a top of -3 there adds 3 rows above, and
        // all lines move down by as much.
        above = std::max(above, -(top + lines[i].top));
        height = std::max(height, top + lines[i].bottom);
    }
    if (width <= 0) return nullptr;
    height += above;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // White everywhere, transparent where no glyph covers.
    SDL_FillRect(s, nullptr, 0x00FFFFFFu);
    auto* pixels = static_cast<uint8_t*>(s->pixels);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // Moves ink that starts left of the pen onto the surface. A 60-pixel line in a 100-pixel
        // surface then shifts by 20 when centred, 40 when aligned right.
        int x0 = -line.left;
        if (align == TextAlign::Center) x0 += (width - line.width()) / 2;
        if (align == TextAlign::Right) x0 += width - line.width();
        // The line's baseline, from which each glyph's `top` counts upwards.
        const int y0 = above + static_cast<int>(i) * skip_ + ascent_;
        for (size_t k = line.first; k < line.first + line.count; ++k) {
            const Glyph& g = *glyphs[k].glyph;
            const int gx = x0 + glyphs[k].x + g.left, gy = y0 - g.top;
            for (int y = std::max(0, -gy); y < g.h && gy + y < height; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<std::ptrdiff_t>(gy + y) * s->pitch);
                const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(g.w);
                for (int x = std::max(0, -gx); x < g.w && gx + x < width; ++x) {
                    // Glyphs that overlap keep the stronger coverage.
                    const uint32_t a = std::max<uint32_t>(cov[x], row[gx + x] >> 24);
                    row[gx + x] = (a << 24) | 0x00FFFFFFu;
                }
            }
        }
    }
    return s;
}

}  // namespace gr
