#include "platform/sdl/painter.hpp"

#include "platform/render/cover.hpp"
#include "platform/sdl/raster.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gr {
namespace {

// Vertices in one batch of triangles at most (20 bytes each).
constexpr size_t kBatchVertices = 6144;
static_assert(kBatchVertices % 3 == 0, "a batch holds whole triangles");

SDL_Color ToSdl(VertexColor c) { return {c.red, c.green, c.blue, c.alpha}; }
SDL_Color ToSdl(Color c) { return ToSdl(VertexColor(c)); }

}  // namespace

Painter::Painter(SDL_Renderer* renderer, FontFiles fonts)
    : renderer_(renderer), files_(std::move(fonts)) {
    fonts_ok_ = Font(24, false) != nullptr;
}

Painter::~Painter() {
    if (layer_) SDL_DestroyTexture(layer_);
    if (layer_surface_) SDL_FreeSurface(layer_surface_);
    for (auto& [key, entry] : cache_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    if (text_pixels_) SDL_DestroyTexture(text_pixels_);
}

TextFace* Painter::Font(int pixels, bool bold) {
    // One face a style, set to each size as it is asked for: a face opened per size would read
    // and parse the font file again, and keep its tables once more.
    Face& f = faces_[bold ? 1 : 0];
    if (!f.face && !f.tried) {
        f.tried = true;
        f.face = TextFace::Open(bold ? files_.bold : files_.regular);
    }
    if (!f.face) return bold ? Font(pixels, false) : nullptr;
    return f.face->SetSize(pixels) ? f.face.get() : nullptr;
}

std::string Painter::TextKey(const DrawText& t, int pixels, int wrap) {
    std::string key = t.text;
    key += '\x1f';
    key += std::to_string(pixels) + (t.bold ? "b" : "r") + std::to_string(wrap) + "a" +
           std::to_string(static_cast<int>(t.align));
    return key;
}

int Painter::TextWidth(const DrawText& t, int pixels, float box_w) {
    std::string key = t.text;
    key += '\x1f';
    key += std::to_string(pixels) + (t.bold ? "b" : "r");
    if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    // The text rendered on one line gives its width, and the texture itself when it fits: one
    // shaping instead of a measure and then a rendering.
    const CachedText* line = TextTexture(t, pixels, 0);
    if (!line) return -1;
    const int w = line->w;
    if (static_cast<float>(w) > box_w) Forget(TextKey(t, pixels, 0));  // it is wrapped instead
    if (widths_.size() >= kTextCacheSize * 4) widths_.clear();
    widths_.emplace(std::move(key), w);
    return w;
}

void Painter::Forget(const std::string& key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    ages_.erase(it->second.age);
    cache_.erase(it);
}

const Painter::CachedText* Painter::TextTexture(const DrawText& t, int pixels, int wrap) {
    std::string key = TextKey(t, pixels, wrap);
    if (auto it = cache_.find(key); it != cache_.end()) {
        ages_.splice(ages_.begin(), ages_, it->second.age);
        return &it->second;
    }
    TextFace* face = Font(pixels, t.bold);
    if (!face) return nullptr;
    SDL_Surface* surface = face->Render(t.text, std::max(0, wrap), t.align);
    if (!surface) return nullptr;
    CachedText entry;
    entry.w = surface->w;
    entry.h = surface->h;
    if (surface_) {
        // Painting into a surface (the software renderer's target): the text is white, so its
        // alpha is all there is to keep.
        entry.alpha.resize(static_cast<size_t>(entry.w) * static_cast<size_t>(entry.h));
        for (int y = 0; y < entry.h; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                static_cast<ptrdiff_t>(y) * surface->pitch);
            Uint8* out = entry.alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(entry.w);
            for (int x = 0; x < entry.w; ++x) out[x] = static_cast<Uint8>(row[x] >> 24);
        }
        SDL_FreeSurface(surface);
    } else {
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        if (!texture) return nullptr;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        entry.texture = texture;
    }
    while (cache_.size() >= kTextCacheSize && !ages_.empty()) {
        auto old = cache_.find(ages_.back());
        if (old != cache_.end()) {
            if (old->second.texture) SDL_DestroyTexture(old->second.texture);
            cache_.erase(old);
        }
        ages_.pop_back();
    }
    ages_.push_front(key);
    entry.age = ages_.begin();
    return &cache_.emplace(std::move(key), entry).first->second;
}

SDL_FRect Painter::PlaceText(const DrawText& t, SDL_Rect view, float sx, float sy,
                             const CachedText*& tex) {
    const int pixels = std::clamp(static_cast<int>(std::lround(t.size * sy)), 4, 400);
    const float box_w = (t.max.x - t.min.x) * sx;
    // Wrap only texts that do not fit on one line; a box narrower than a few letters keeps the
    // text on one line (it may overflow, as labels do).
    int wrap = 0;
    if (box_w >= static_cast<float>(pixels) * 2) {
        const int w = t.text.find('\n') == std::string::npos ? TextWidth(t, pixels, box_w) : -1;
        wrap = w >= 0 && static_cast<float>(w) <= box_w ? 0 : static_cast<int>(box_w);
    }
    tex = fonts_ok_ ? TextTexture(t, pixels, wrap) : nullptr;
    if (!tex) return {0, 0, 0, 0};
    const float left = static_cast<float>(view.x) + t.min.x * sx;
    const float right = static_cast<float>(view.x) + t.max.x * sx;
    const float top = static_cast<float>(view.y) + (static_cast<float>(view.h) - t.max.y * sy);
    const float bottom = static_cast<float>(view.y) + (static_cast<float>(view.h) - t.min.y * sy);
    float x = (left + right - static_cast<float>(tex->w)) * 0.5f;
    if (t.align == TextAlign::Left) x = left;
    if (t.align == TextAlign::Right) x = right - static_cast<float>(tex->w);
    const float y = (top + bottom - static_cast<float>(tex->h)) * 0.5f;
    return {std::round(x), std::round(y), static_cast<float>(tex->w), static_cast<float>(tex->h)};
}

void Painter::PaintText(const DrawText& t, SDL_Rect view, float sx, float sy) {
    const CachedText* tex = nullptr;
    const SDL_FRect dst = PlaceText(t, view, sx, sy, tex);
    if (!tex || dst.x >= static_cast<float>(clip_.x + clip_.w) ||
        dst.x + dst.w <= static_cast<float>(clip_.x) ||
        dst.y >= static_cast<float>(clip_.y + clip_.h) || dst.y + dst.h <= static_cast<float>(clip_.y))
        return;
    SDL_Texture* texture = TextPixels(*tex);
    if (!texture) return;
    const SDL_Color c = ToSdl(t.color);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    const SDL_Rect src{0, 0, tex->w, tex->h};
    SDL_RenderCopyF(renderer_, texture, &src, &dst);
}

void Painter::WhiteCoverage(const CachedText& text, void* pixels, int pitch) {
    for (int y = 0; y < text.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) +
                                              static_cast<ptrdiff_t>(y) * pitch);
        const Uint8* a = text.alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(text.w);
        for (int x = 0; x < text.w; ++x) row[x] = (static_cast<Uint32>(a[x]) << 24) | 0x00FFFFFFu;
    }
}

SDL_Texture* Painter::TextPixels(const CachedText& text) {
    if (text.texture) return text.texture;
    if (text.w <= 0 || text.h <= 0) return nullptr;
    if (!text_pixels_ || text.w > text_pixels_w_ || text.h > text_pixels_h_) {
        if (text_pixels_) SDL_DestroyTexture(text_pixels_);
        text_pixels_w_ = std::max(text.w, text_pixels_w_);
        text_pixels_h_ = std::max(text.h, text_pixels_h_);
        text_pixels_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              text_pixels_w_, text_pixels_h_);
        if (!text_pixels_) return nullptr;
        SDL_SetTextureBlendMode(text_pixels_, SDL_BLENDMODE_BLEND);
    }
    // Locking waits for the renderer to have drawn the text shown here before.
    const SDL_Rect rect{0, 0, text.w, text.h};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(text_pixels_, &rect, &pixels, &pitch) != 0) return nullptr;
    WhiteCoverage(text, pixels, pitch);
    SDL_UnlockTexture(text_pixels_);
    return text_pixels_;
}

void Painter::AddTriangles(const DrawVertex* v, size_t count, const Affine& map, float x0,
                           float y0, float h, float sx, float sy) {
    const float left = static_cast<float>(clip_.x), right = static_cast<float>(clip_.x + clip_.w);
    const float top = static_cast<float>(clip_.y), bottom = static_cast<float>(clip_.y + clip_.h);
    // The batch is written in place: room for a whole batch is kept, `batch_size_` of it used.
    if (scratch_.size() < kBatchVertices) scratch_.resize(kBatchVertices);
    const float base = y0 + h;  // as y0 + h - y * sy groups it
#if defined(__SSE2__)
    // A vertex as one vector (x, y), mapped by the same operations, lane by lane, as `map` and
    // the placement in the target (base - y * sy is exactly base + y * -sy).
    const __m128 m_x = _mm_setr_ps(map.a, map.b, 0, 0), m_y = _mm_setr_ps(map.c, map.d, 0, 0);
    const __m128 m_t = _mm_setr_ps(map.tx, map.ty, 0, 0);
    const __m128 origin = _mm_setr_ps(x0, base, 0, 0), scale = _mm_setr_ps(sx, -sy, 0, 0);
    const __m128 clip_lo = _mm_setr_ps(left, top, 0, 0), clip_hi = _mm_setr_ps(right, bottom, 0, 0);
    auto place = [&](Vec2 p) {
        const __m128 q = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(m_x, _mm_set1_ps(p.x)), _mm_mul_ps(m_y, _mm_set1_ps(p.y))), m_t);
        return _mm_add_ps(origin, _mm_mul_ps(q, scale));
    };
#endif
    for (size_t t = 0; t + 2 < count; t += 3) {
        SDL_FPoint pos[3];
        // Triangles wholly outside what is being painted cost the renderer their set-up (and,
        // blended, a surface of their size in SDL's software renderer): they are left out.
#if defined(__SSE2__)
        const __m128 a = place(v[t].pos), b = place(v[t + 1].pos), c = place(v[t + 2].pos);
        const __m128 lo = _mm_min_ps(_mm_min_ps(a, b), c), hi = _mm_max_ps(_mm_max_ps(a, b), c);
        if (_mm_movemask_ps(_mm_or_ps(_mm_cmplt_ps(hi, clip_lo), _mm_cmpgt_ps(lo, clip_hi))) & 3)
            continue;
        _mm_storel_pi(reinterpret_cast<__m64*>(&pos[0]), a);
        _mm_storel_pi(reinterpret_cast<__m64*>(&pos[1]), b);
        _mm_storel_pi(reinterpret_cast<__m64*>(&pos[2]), c);
#else
        for (size_t k = 0; k < 3; ++k) {
            const Vec2 p = map(v[t + k].pos);
            pos[k] = {x0 + p.x * sx, base - p.y * sy};
        }
        const float lo_x = std::min(std::min(pos[0].x, pos[1].x), pos[2].x);
        const float hi_x = std::max(std::max(pos[0].x, pos[1].x), pos[2].x);
        const float lo_y = std::min(std::min(pos[0].y, pos[1].y), pos[2].y);
        const float hi_y = std::max(std::max(pos[0].y, pos[1].y), pos[2].y);
        if ((hi_x < left) | (lo_x > right) | (hi_y < top) | (lo_y > bottom)) continue;
#endif
        const bool opaque = v[t].color.alpha == 255 && v[t + 1].color.alpha == 255 &&
                            v[t + 2].color.alpha == 255;
        // Opaque triangles are painted without blending (cheaper, the same pixels); a batch
        // holds triangles of one kind, in paint order.
        // A batch is also sent once it is large: a whole track in one batch would hold a
        // megabyte of vertices only to send them together.
        if ((opaque != batch_opaque_ && batch_size_ > 0) || batch_size_ >= kBatchVertices)
            FlushTriangles();
        batch_opaque_ = opaque;
        SDL_Vertex* to = scratch_.data() + batch_size_;
        for (size_t k = 0; k < 3; ++k) {
            to[k].position = pos[k];
            to[k].color = ToSdl(v[t + k].color);
            to[k].tex_coord = {0, 0};
        }
        batch_size_ += 3;
    }
}

void Painter::AddBlock(const DrawBlock& block, const Affine& map, float x0, float y0, float h,
                       float sx, float sy) {
    const DrawVertex* v = block.vertices.data();
    const size_t count = block.vertices.size();
    const size_t part_vertices = DrawBlock::kPartTriangles * 3;
    if (block.parts.size() != (count + part_vertices - 1) / part_vertices) {
        AddTriangles(v, count, map, x0, y0, h, sx, sy);
        return;
    }
    // A part's corners, mapped as its vertices are, bound them (the map is affine) but for
    // rounding, which a pixel's margin covers; a part with a corner not finite is kept.
    const float left = static_cast<float>(clip_.x) - 1, right = static_cast<float>(clip_.x + clip_.w) + 1;
    const float top = static_cast<float>(clip_.y) - 1, bottom = static_cast<float>(clip_.y + clip_.h) + 1;
    size_t run = 0, run_end = 0;  // consecutive parts inside, added together
    for (size_t i = 0; i < block.parts.size(); ++i) {
        const DrawBlock::Part& part = block.parts[i];
        float lo_x = 0, hi_x = 0, lo_y = 0, hi_y = 0;
        bool finite = true;
        const Vec2 corners[4] = {part.lo, {part.hi.x, part.lo.y}, {part.lo.x, part.hi.y}, part.hi};
        for (int k = 0; k < 4; ++k) {
            const Vec2 p = map(corners[k]);
            const float x = x0 + p.x * sx, y = y0 + h - p.y * sy;
            lo_x = k == 0 ? x : std::min(lo_x, x);
            hi_x = k == 0 ? x : std::max(hi_x, x);
            lo_y = k == 0 ? y : std::min(lo_y, y);
            hi_y = k == 0 ? y : std::max(hi_y, y);
            finite = finite && std::isfinite(x) && std::isfinite(y);
        }
        const bool outside = finite && (hi_x < left || lo_x > right || hi_y < top || lo_y > bottom);
        if (outside) {
            if (run_end > run) AddTriangles(v + run, run_end - run, map, x0, y0, h, sx, sy);
            run = run_end = std::min(count, (i + 1) * part_vertices);
        } else {
            run_end = std::min(count, (i + 1) * part_vertices);
        }
    }
    if (run_end > run) AddTriangles(v + run, run_end - run, map, x0, y0, h, sx, sy);
}

void Painter::FlushTriangles() {
    if (batch_size_ > 0) {
        if (draw_) {
            SDL_RenderFlush(renderer_);  // what the renderer was asked to paint before these
            FillTriangles(draw_, clip_, scratch_.data(), batch_size_, !batch_opaque_);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, batch_opaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, nullptr, scratch_.data(), static_cast<int>(batch_size_),
                               nullptr, 0);
        }
    }
    batch_size_ = 0;
}

void Painter::SetSurface(SDL_Surface* surface) {
    if (surface != surface_) {
        overlays_.clear();
        groups_.clear();
        if (layer_surface_) SDL_FreeSurface(layer_surface_);
        layer_surface_ = nullptr;
        layer_stamps_.clear();
        layer_maps_.clear();
    }
    surface_ = surface;
    draw_ = surface;
}

void Painter::Fill(const SDL_Rect* rect, SDL_Color c) {
    if (draw_) {
        SDL_RenderFlush(renderer_);
        SDL_SetClipRect(draw_, nullptr);
        SDL_FillRect(draw_, rect, SDL_MapRGB(draw_->format, c.r, c.g, c.b));
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    if (rect)
        SDL_RenderFillRect(renderer_, rect);
    else
        SDL_RenderClear(renderer_);
}

namespace {

// How far the layer may be scaled before it is painted again: a zoom by more than this would show
// its pixels too coarse (or, zoomed out, leave too much of the view to paint from the blocks).
constexpr float kMostLayerZoom = 1.25f;
// Still blocks after the layer's join it when they hold this many vertices together, for this
// many frames in a row.
constexpr size_t kJoiningVertices = 900;
constexpr int kJoiningFrames = 3;

// `now` as `was` seen through one map of the list's pixels, p -> k p + t (a camera that zoomed
// and panned): false when no such map fits.
bool Similar(const Affine& now, const Affine& was, float& k, Vec2& t) {
    const float s = was.Scale();
    if (!(s > 0)) return false;
    k = now.Scale() / s;
    const float tol = 1e-4f * std::max({std::fabs(now.a), std::fabs(now.b), std::fabs(now.c),
                                        std::fabs(now.d)});
    if (std::fabs(now.a - k * was.a) > tol || std::fabs(now.b - k * was.b) > tol ||
        std::fabs(now.c - k * was.c) > tol || std::fabs(now.d - k * was.d) > tol)
        return false;
    t = {now.tx - k * was.tx, now.ty - k * was.ty};
    return true;
}

}  // namespace

Painter::Motion Painter::Relate(const DrawCommand* c, size_t n, const std::vector<uint64_t>& stamps,
                                const std::vector<Affine>& maps, SDL_Rect view, size_t& same) {
    Motion m;
    same = 0;
    for (; same < n && same < stamps.size(); ++same) {
        if (c[same].block->stamp != stamps[same]) break;
        float k = 1;
        Vec2 t;
        if (!Similar(c[same].view, maps[same], k, t)) break;
        if (same == 0) {
            m.k = k;
            m.t = t;
            continue;
        }
        // Every block seen through the same map, to a thousandth of a pixel over the view.
        const float reach = static_cast<float>(std::max(view.w, view.h));
        if (std::fabs(k - m.k) * reach > 1e-3f || std::fabs(t.x - m.t.x) > 1e-3f ||
            std::fabs(t.y - m.t.y) > 1e-3f)
            break;
    }
    // A scale that moves no pixel of the view by a tenth of one is taken for none: the pan is
    // then what moves the view's centre.
    const float w = static_cast<float>(view.w), h = static_cast<float>(view.h);
    m.zoomed = std::fabs(m.k - 1) * std::max(w, h) > 0.1f;
    m.pan = {m.t.x + (m.k - 1) * w * 0.5f, m.t.y + (m.k - 1) * h * 0.5f};
    return m;
}

size_t Painter::PrepareLayer(const DrawList& list, size_t blocks, SDL_Rect view, float sx,
                             float sy) {
    zoomed_ = false;
    SDL_RendererInfo info;
    if (!surface_ && (SDL_GetRendererInfo(renderer_, &info) != 0 ||
                      !(info.flags & SDL_RENDERER_TARGETTEXTURE)))
        return 0;
    const SDL_Color clear = ToSdl(list.clear);
    const uint64_t head = static_cast<uint64_t>(view.w) | (static_cast<uint64_t>(view.h) << 16) |
                          (static_cast<uint64_t>(clear.r) << 32) | (static_cast<uint64_t>(clear.g) << 40) |
                          (static_cast<uint64_t>(clear.b) << 48);
    const DrawCommand* c = list.commands.data();
    // Since the last frame: which opening blocks stayed as they were, seen through one camera
    // that may have panned or zoomed.
    size_t steady = 0;
    Motion since_last;
    if (last_head_ == head) since_last = Relate(c, blocks, last_stamps_, last_maps_, view, steady);
    last_head_ = head;
    last_stamps_.clear();
    last_maps_.clear();
    for (size_t i = 0; i < blocks; ++i) {
        last_stamps_.push_back(c[i].block->stamp);
        last_maps_.push_back(c[i].view);
    }
    // The layer as it stands serves while the blocks it holds open the list, as they were, or
    // seen through a camera that panned (painting into a surface: the layer is then moved) or is
    // zooming (the layer is then drawn scaled, until the zoom ends and it is painted again,
    // sharp).
    size_t covered = 0;
    const size_t held = layer_stamps_.size();
    if (held > 0 && layer_head_ == head && held <= blocks) {
        size_t same = 0;
        const Motion m = Relate(c, held, layer_stamps_, layer_maps_, view, same);
        if (same == held) {
            const bool moved = m.pan.x != 0 || m.pan.y != 0;
            if (!m.zoomed) {
                if (!moved || (surface_ && ScrollLayer(list, held, view, sx, sy, m.pan.x, m.pan.y)))
                    covered = held;
            } else if (since_last.k != 1 && steady >= held && m.k <= kMostLayerZoom &&
                       m.k >= 1 / kMostLayerZoom) {
                // In the layer's pixels: a point of the list at (x, y) is at (x sx, h - y sy).
                zoomed_ = true;
                zoom_k_ = m.k;
                zoom_t_ = {m.t.x * sx, static_cast<float>(view.h) * (1 - m.k) - m.t.y * sy};
                covered = held;
            }
        }
    }
    // Blocks after the layer's that stay as they are (the marks of the moves played, the
    // candidates of a turn) join it once they have stayed a few frames: the layer is painted
    // again with them, rather than they be painted over it on every frame.
    size_t joining = 0;
    for (size_t i = held; covered > 0 && i < steady; ++i) joining += c[i].block->vertices.size();
    joining_frames_ = joining >= kJoiningVertices ? joining_frames_ + 1 : 0;
    if (covered > 0 && joining_frames_ >= kJoiningFrames) {
        covered = 0;
        zoomed_ = false;
    }
    if (covered > 0) {
        ++layer_hits_;
        return covered;
    }
    joining_frames_ = 0;
    // Blocks that change every frame are painted directly: painting them into the layer first
    // would only add the copy. Those that stayed (the track under the moving cars, seen through
    // a camera that pans or zooms) make the new layer.
    if (steady == 0) return 0;
    const SDL_Rect clip = clip_;
    clip_ = {0, 0, view.w, view.h};
    layer_stamps_.clear();
    layer_maps_.clear();
    if (surface_) {
        // The layer is a surface of the target's format, filled by our own fill.
        if (!layer_surface_ || layer_surface_->w != view.w || layer_surface_->h != view.h) {
            if (layer_surface_) SDL_FreeSurface(layer_surface_);
            layer_surface_ = SDL_CreateRGBSurfaceWithFormat(0, view.w, view.h, 32,
                                                            surface_->format->format);
            if (!layer_surface_) {
                clip_ = clip;
                return 0;
            }
            SDL_SetSurfaceBlendMode(layer_surface_, SDL_BLENDMODE_NONE);
        }
        draw_ = layer_surface_;
        layer_origin_ = {0, 0};
        Fill(nullptr, clear);
    } else {
        int tw = 0, th = 0;
        if (layer_) SDL_QueryTexture(layer_, nullptr, nullptr, &tw, &th);
        if (!layer_ || tw != view.w || th != view.h) {
            if (layer_) SDL_DestroyTexture(layer_);
            layer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, view.w, view.h);
        }
        if (!layer_ || SDL_SetRenderTarget(renderer_, layer_) != 0) {
            clip_ = clip;
            return 0;
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        Fill(nullptr, clear);
    }
    for (size_t i = 0; i < steady; ++i)
        AddBlock(*c[i].block, c[i].view, 0, 0, static_cast<float>(view.h), sx, sy);
    FlushTriangles();
    if (surface_) {
        draw_ = surface_;
    } else {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    }
    clip_ = clip;
    layer_head_ = head;
    for (size_t i = 0; i < steady; ++i) {
        layer_stamps_.push_back(c[i].block->stamp);
        layer_maps_.push_back(c[i].view);
    }
    return steady;
}

bool Painter::ScrollLayer(const DrawList& list, size_t held, SDL_Rect view, float sx, float sy,
                          float dx, float dy) {
    // The layer moves by whole pixels, so what it already shows stays right; it is then at most
    // half a pixel from where the camera puts it, and never further (the shift is measured from
    // where the layer stands, not accumulated).
    const int ix = static_cast<int>(std::lround(dx * sx)), iy = static_cast<int>(std::lround(-dy * sy));
    if (std::abs(ix) * 2 >= view.w || std::abs(iy) * 2 >= view.h || !layer_surface_) return false;
    if (ix == 0 && iy == 0) return true;
    // The layer's pixels stay where they are: its origin moves, round the surface's edges
    // (a pan costs no copy of the view).
    layer_origin_.x = ((layer_origin_.x - ix) % view.w + view.w) % view.w;
    layer_origin_.y = ((layer_origin_.y - iy) % view.h + view.h) % view.h;
    for (Affine& m : layer_maps_) {
        m.tx += static_cast<float>(ix) / sx;
        m.ty -= static_cast<float>(iy) / sy;
    }
    // The strips that came into the view are painted from the blocks, each piece of them (where
    // it wraps round the layer's edges) through a surface that puts the view's pixels where the
    // layer keeps them: the vertices land as they land painting the whole layer.
    std::vector<SDL_Rect> strips;
    if (ix > 0) strips.push_back({0, 0, ix, view.h});
    if (ix < 0) strips.push_back({view.w + ix, 0, -ix, view.h});
    if (iy > 0) strips.push_back({0, 0, view.w, iy});
    if (iy < 0) strips.push_back({0, view.h + iy, view.w, -iy});
    const SDL_Rect clip = clip_;
    const int pitch = layer_surface_->pitch;
    for (const SDL_Rect& strip : strips) {
        LayerPiece pieces[4];
        const int n = LayerPieces(strip, view, pieces);
        for (int p = 0; p < n; ++p) {
            const SDL_Rect& part = pieces[p].view;
            const uintptr_t at = reinterpret_cast<uintptr_t>(layer_surface_->pixels) +
                                 static_cast<uintptr_t>(static_cast<intptr_t>(pieces[p].y - part.y) * pitch +
                                                        static_cast<intptr_t>(pieces[p].x - part.x) * 4);
            SDL_Surface* piece = SDL_CreateRGBSurfaceWithFormatFrom(
                reinterpret_cast<void*>(at), part.x + part.w, part.y + part.h, 32, pitch,
                layer_surface_->format->format);
            if (!piece) continue;
            draw_ = piece;
            clip_ = part;
            Fill(&part, ToSdl(list.clear));
            for (size_t i = 0; i < held; ++i) {
                const DrawBlock& b = *list.commands[i].block;
                AddBlock(b, layer_maps_[i], 0, 0, static_cast<float>(view.h), sx, sy);
            }
            FlushTriangles();
            SDL_FreeSurface(piece);
        }
    }
    draw_ = surface_;
    clip_ = clip;
    return true;
}

int Painter::LayerPieces(SDL_Rect r, SDL_Rect view, LayerPiece out[4]) const {
    // Along one axis: the run [from, from + n) of the view is at `at` in the layer, in one or
    // two pieces.
    struct Run {
        int from, n, at;
    };
    auto split = [](int from, int n, int origin, int size, Run runs[2]) {
        const int at = (from + origin) % size;
        if (at + n <= size) {
            runs[0] = {from, n, at};
            return 1;
        }
        runs[0] = {from, size - at, at};
        runs[1] = {from + size - at, n - (size - at), 0};
        return 2;
    };
    Run xs[2], ys[2];
    const int nx = split(r.x, r.w, layer_origin_.x, view.w, xs);
    const int ny = split(r.y, r.h, layer_origin_.y, view.h, ys);
    int n = 0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            out[n++] = {{xs[i].from, ys[j].from, xs[i].n, ys[j].n}, xs[i].at, ys[j].at};
    return n;
}

void Painter::PaintZoomedLayer(const DrawList& list, size_t held, SDL_Rect view, SDL_Rect clip,
                               float sx, float sy) {
    const float k = zoom_k_;
    const int w = view.w, h = view.h;
    // Each pixel of the part takes the layer's pixel under its centre (nearest: a zoom under
    // way moves too fast to show the difference, and the layer is painted again, sharp, once
    // it ends). What lies outside the layer (zooming out) is painted from the blocks.
    auto source = [k](int at, float t) {
        return static_cast<int>(std::floor((static_cast<float>(at) + 0.5f - t) / k));
    };
    // The part's columns and rows, in the view, that fall on the layer.
    const int x0 = clip.x - view.x, y0 = clip.y - view.y;
    int cx0 = x0, cx1 = x0 + clip.w, cy0 = y0, cy1 = y0 + clip.h;
    while (cx0 < cx1 && source(cx0, zoom_t_.x) < 0) ++cx0;
    while (cx1 > cx0 && source(cx1 - 1, zoom_t_.x) >= w) --cx1;
    while (cy0 < cy1 && source(cy0, zoom_t_.y) < 0) ++cy0;
    while (cy1 > cy0 && source(cy1 - 1, zoom_t_.y) >= h) --cy1;
    const SDL_Rect inside{view.x + cx0, view.y + cy0, cx1 - cx0, cy1 - cy0};
    if (inside.w > 0 && inside.h > 0) {
        if (surface_) {
            SDL_RenderFlush(renderer_);
            const bool lock = SDL_MUSTLOCK(surface_) || SDL_MUSTLOCK(layer_surface_);
            if (lock) {
                SDL_LockSurface(surface_);
                SDL_LockSurface(layer_surface_);
            }
            columns_.resize(static_cast<size_t>(inside.w));
            for (int x = 0; x < inside.w; ++x)
                columns_[static_cast<size_t>(x)] =
                    (std::clamp(source(cx0 + x, zoom_t_.x), 0, w - 1) + layer_origin_.x) % w;
            // Columns that follow each other in the layer too are copied as one run when runs
            // are long (a scale near 1: a column shown twice or left out ends one); otherwise
            // each pixel is taken on its own (a call per short run costs more).
            column_runs_.clear();
            for (int x = 0; x < inside.w;) {
                int end = x + 1;
                while (end < inside.w && columns_[static_cast<size_t>(end)] ==
                                             columns_[static_cast<size_t>(end) - 1] + 1)
                    ++end;
                column_runs_.emplace_back(x, end - x);
                x = end;
            }
            const bool by_runs = column_runs_.size() * 16 <= static_cast<size_t>(inside.w);
            if (!by_runs) column_runs_.clear();
            const auto* from = static_cast<const uint8_t*>(layer_surface_->pixels);
            auto* to = static_cast<uint8_t*>(surface_->pixels);
            int last = -1;
            for (int y = 0; y < inside.h; ++y) {
                const int row = std::clamp(source(cy0 + y, zoom_t_.y), 0, h - 1);
                const auto* in = reinterpret_cast<const uint32_t*>(
                    from + static_cast<ptrdiff_t>((row + layer_origin_.y) % h) * layer_surface_->pitch);
                auto* out = reinterpret_cast<uint32_t*>(to + static_cast<ptrdiff_t>(inside.y + y) * surface_->pitch) + inside.x;
                if (row == last) {
                    // Zooming in, a row of the layer shows on two rows: the one above is copied.
                    std::memcpy(out, reinterpret_cast<const uint8_t*>(out) - surface_->pitch,
                                static_cast<size_t>(inside.w) * 4);
                } else {
                    if (!by_runs) {
                        for (int x = 0; x < inside.w; ++x) out[x] = in[columns_[static_cast<size_t>(x)]];
                    }
                    for (const auto& [x, n] : column_runs_) {
                        const uint32_t* from_px = in + columns_[static_cast<size_t>(x)];
                        if (n >= 8) {
                            std::memcpy(out + x, from_px, static_cast<size_t>(n) * 4);
                        } else {
                            for (int i = 0; i < n; ++i) out[x + i] = from_px[i];
                        }
                    }
                }
                last = row;
            }
            if (lock) {
                SDL_UnlockSurface(layer_surface_);
                SDL_UnlockSurface(surface_);
            }
        } else {
            // The renderer scales the layer's texture itself, clipped to the part.
            const SDL_FRect dst{static_cast<float>(view.x) + zoom_t_.x, static_cast<float>(view.y) + zoom_t_.y,
                                static_cast<float>(w) * k, static_cast<float>(h) * k};
            SDL_RenderCopyF(renderer_, layer_, nullptr, &dst);
        }
    }
    // The strips round it: above and below across the part, left and right between them.
    SDL_Rect strips[4] = {{clip.x, clip.y, clip.w, cy0 - y0},
                          {clip.x, view.y + cy1, clip.w, y0 + clip.h - cy1},
                          {clip.x, view.y + cy0, cx0 - x0, cy1 - cy0},
                          {view.x + cx1, view.y + cy0, x0 + clip.w - cx1, cy1 - cy0}};
    if (inside.w <= 0 || inside.h <= 0) {
        strips[0] = clip;
        strips[1] = strips[2] = strips[3] = {0, 0, 0, 0};
    }
    const float fx = static_cast<float>(view.x), fy = static_cast<float>(view.y);
    for (const SDL_Rect& strip : strips) {
        if (strip.w <= 0 || strip.h <= 0) continue;
        clip_ = strip;
        SDL_RenderSetClipRect(renderer_, &strip);
        Fill(&strip, ToSdl(list.clear));
        for (size_t i = 0; i < held; ++i) {
            const DrawCommand& b = list.commands[i];
            AddBlock(*b.block, b.view, fx, fy, static_cast<float>(h), sx, sy);
        }
        FlushTriangles();
    }
    clip_ = clip;
    SDL_RenderSetClipRect(renderer_, &clip);
}

namespace {

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

long Area(const SDL_Rect& r) { return static_cast<long>(r.w) * static_cast<long>(r.h); }

// Joins rectangles that overlap, or that cost little more painted as one; at most a few stay.
void Merge(std::vector<SDL_Rect>& rects) {
    constexpr size_t kMostRects = 8;
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i) {
            for (size_t j = i + 1; j < rects.size() && !joined; ++j) {
                const SDL_Rect u = Union(rects[i], rects[j]);
                if (SDL_HasIntersection(&rects[i], &rects[j]) ||
                    Area(u) <= (Area(rects[i]) + Area(rects[j])) * 5 / 4 + 1024 ||
                    rects.size() > kMostRects) {
                    rects[i] = u;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
            }
        }
    }
}

}  // namespace

SDL_Rect Painter::OutputBox(const DrawVertex* v, size_t n, const Affine& map, SDL_Rect view,
                            float sx, float sy) {
    if (n == 0) return {0, 0, 0, 0};
    const float x0 = static_cast<float>(view.x), y0 = static_cast<float>(view.y);
    const float h = static_cast<float>(view.h);
    float lx = 1e30f, hx = -1e30f, ly = 1e30f, hy = -1e30f;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = map(v[i].pos);
        lx = std::min(lx, p.x);
        hx = std::max(hx, p.x);
        ly = std::min(ly, p.y);
        hy = std::max(hy, p.y);
    }
    const float left = x0 + lx * sx, right = x0 + hx * sx;
    const float top = y0 + h - hy * sy, bottom = y0 + h - ly * sy;
    // A pixel wider on each side, for rounding.
    return SDL_Rect{static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::floor(top)) - 1,
                    static_cast<int>(std::ceil(right - std::floor(left))) + 3,
                    static_cast<int>(std::ceil(bottom - std::floor(top))) + 3};
}

SDL_Rect Painter::TextBox(const DrawText& t, SDL_Rect view, float sx, float sy) {
    const CachedText* tex = nullptr;
    const SDL_FRect r = PlaceText(t, view, sx, sy, tex);
    if (!tex) return {0, 0, 0, 0};
    return SDL_Rect{static_cast<int>(r.x) - 1, static_cast<int>(r.y) - 1, static_cast<int>(r.w) + 2,
                    static_cast<int>(r.h) + 2};
}

bool Painter::Damage(const DrawList& now, const DrawList& before, SDL_Rect view, float sx,
                     float sy, std::vector<SDL_Rect>& out) {
    if (now.width != before.width || now.height != before.height ||
        ToSdl(now.clear).r != ToSdl(before.clear).r || ToSdl(now.clear).g != ToSdl(before.clear).g ||
        ToSdl(now.clear).b != ToSdl(before.clear).b ||
        now.commands.size() != before.commands.size())
        return false;
    bool whole = false;  // one change covers half the view or more: all is painted
    auto add = [&](const DrawVertex* v, size_t n, const Affine& map) {
        if (n == 0) return;
        const SDL_Rect r = OutputBox(v, n, map, view, sx, sy);
        whole = whole || Area(r) * 2 > Area(view);
        out.push_back(r);
    };
    auto add_text = [&](const DrawText& t) {
        const SDL_Rect r = TextBox(t, view, sx, sy);
        if (!SDL_RectEmpty(&r)) out.push_back(r);
    };
    for (size_t i = 0; i < now.commands.size(); ++i) {
        const DrawCommand& x = now.commands[i];
        const DrawCommand& y = before.commands[i];
        if (x.kind != y.kind) return false;
        if (x.kind == DrawCommand::Kind::Block) {
            if (x.block == y.block && x.block->stamp == y.block->stamp && x.view == y.view)
                continue;
            add(y.block->vertices.data(), y.block->vertices.size(), y.view);
            add(x.block->vertices.data(), x.block->vertices.size(), x.view);
            if (whole) return false;
        } else if (x.kind == DrawCommand::Kind::Triangles) {
            if (x.first + x.count > now.vertices.size() || y.first + y.count > before.vertices.size())
                return false;
            const DrawVertex* a = now.vertices.data() + x.first;
            const DrawVertex* b = before.vertices.data() + y.first;
            if (x.count != y.count) {
                add(b, y.count, Affine{});
                add(a, x.count, Affine{});
                continue;
            }
            // The same run of triangles: only the triangles that changed count.
            for (size_t k = 0; k + 2 < x.count; k += 3) {
                if (a[k].pos == b[k].pos && a[k].color == b[k].color && a[k + 1].pos == b[k + 1].pos &&
                    a[k + 1].color == b[k + 1].color && a[k + 2].pos == b[k + 2].pos &&
                    a[k + 2].color == b[k + 2].color)
                    continue;
                add(b + k, 3, Affine{});
                add(a + k, 3, Affine{});
            }
        } else {
            if (x.first >= now.texts.size() || y.first >= before.texts.size()) return false;
            const DrawText& a = now.texts[x.first];
            const DrawText& b = before.texts[y.first];
            if (a.text == b.text && a.bold == b.bold && a.align == b.align && a.size == b.size &&
                a.color == b.color && a.min == b.min && a.max == b.max)
                continue;
            add_text(b);
            add_text(a);
        }
    }
    for (SDL_Rect& r : out) {
        if (!SDL_IntersectRect(&r, &view, &r)) r = {0, 0, 0, 0};
    }
    std::erase_if(out, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    Merge(out);
    long area = 0;
    for (const SDL_Rect& r : out) area += Area(r);
    // Over half the view: one full pass costs less than the overlapping parts.
    return area * 2 <= Area(view);
}

void Painter::PaintPart(const DrawList& list, SDL_Rect view, SDL_Rect clip, float sx, float sy,
                        size_t covered, bool layer, bool cleared) {
    clip_ = clip;
    SDL_RenderSetClipRect(renderer_, &clip);
    size_t first = 0;
    if (layer && zoomed_) {
        PaintZoomedLayer(list, covered, view, clip, sx, sy);
        first = covered;
    } else if (layer) {
        // The layer covers the whole view, opaque: no clear is needed under it.
        SDL_Rect src{clip.x - view.x, clip.y - view.y, clip.w, clip.h};
        if (surface_) {
            SDL_RenderFlush(renderer_);
            SDL_SetClipRect(surface_, nullptr);
            LayerPiece pieces[4];
            const int n = LayerPieces(src, view, pieces);
            for (int p = 0; p < n; ++p) {
                SDL_Rect from{pieces[p].x, pieces[p].y, pieces[p].view.w, pieces[p].view.h};
                SDL_Rect dst{view.x + pieces[p].view.x, view.y + pieces[p].view.y, 0, 0};
                SDL_BlitSurface(layer_surface_, &from, surface_, &dst);
            }
        } else {
            SDL_RenderCopy(renderer_, layer_, &src, &clip);
        }
        first = covered;
    } else {
        if (!cleared) Fill(&clip, ToSdl(list.clear));
        first = covered;  // the cover's command, or 0
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const float x0 = static_cast<float>(view.x), y0 = static_cast<float>(view.y);
    const float h = static_cast<float>(view.h);
    size_t group = 0;
    while (group < groups_.size() && groups_[group].begin < first) ++group;
    for (size_t c = first; c < list.commands.size(); ++c) {
        const DrawCommand& cmd = list.commands[c];
        if (group < groups_.size() && groups_[group].begin == c) {
            // A still run: laid from its image, in its place in the paint order.
            FlushTriangles();
            SDL_RenderFlush(renderer_);
            const bool lock = SDL_MUSTLOCK(surface_);
            if (lock) SDL_LockSurface(surface_);
            groups_[group].image->Over(surface_, clip_);
            if (lock) SDL_UnlockSurface(surface_);
            c = groups_[group].end - 1;
            ++group;
            continue;
        }
        // Triangles go to the renderer in one batch between two texts.
        if (cmd.kind == DrawCommand::Kind::Text) {
            FlushTriangles();
            if (fonts_ok_ && cmd.first < list.texts.size())
                PaintText(list.texts[cmd.first], view, sx, sy);
        } else if (cmd.kind == DrawCommand::Kind::Block) {
            AddTriangles(cmd.block->vertices.data(), cmd.block->vertices.size(), cmd.view, x0, y0,
                         h, sx, sy);
        } else if (cmd.first + cmd.count <= list.vertices.size()) {
            AddTriangles(list.vertices.data() + cmd.first, cmd.count, Affine{}, x0, y0, h, sx, sy);
        }
    }
    FlushTriangles();
}

void Painter::Paint(const DrawList& list, SDL_Rect view, int output_w, int output_h) {
    PaintChanges(list, nullptr, view, output_w, output_h);
}

std::vector<SDL_Rect> Painter::PaintChanges(const DrawList& list, const DrawList* before,
                                            SDL_Rect view, int output_w, int output_h) {
    const float sx =
        list.width > 0 ? static_cast<float>(view.w) / static_cast<float>(list.width) : 1.0f;
    const float sy =
        list.height > 0 ? static_cast<float>(view.h) / static_cast<float>(list.height) : 1.0f;
    std::vector<SDL_Rect> rects;
    const bool partial = before && Damage(list, *before, view, sx, sy, rects);
    if (partial && rects.empty()) return rects;
    size_t opening = 0;
    while (opening < list.commands.size() &&
           list.commands[opening].kind == DrawCommand::Kind::Block)
        ++opening;
    SDL_RenderSetViewport(renderer_, nullptr);
    // What lies under a cover of the whole view (a title over the menu) is not painted, nor its
    // texts rendered, nor the cached layer made when the cover lies over it.
    const size_t cover = FirstUncoveredCommand(list);
    const bool hidden = cover > 0 && cover >= opening;
    const size_t covered = !hidden && opening > 0 ? PrepareLayer(list, opening, view, sx, sy) : 0;
    const bool layer = covered > 0;
    if (!partial) {
        // Black bars round the view; a clear costs far less than a filled rectangle of the same
        // size (software GL above all).
        SDL_RenderSetClipRect(renderer_, nullptr);
        // Nor is the view cleared under an opaque layer or cover of it.
        const bool whole = view.x == 0 && view.y == 0 && view.w == output_w && view.h == output_h;
        if (!whole || !(layer || cover > 0))
            Fill(nullptr, whole ? ToSdl(list.clear) : SDL_Color{0, 0, 0, 255});
        rects.assign(1, view);
    }
    PrepareOverlay(list, hidden ? cover : covered, view, sx, sy);
    const bool cleared = !partial && !layer && view.x == 0 && view.y == 0 && view.w == output_w &&
                         view.h == output_h;
    for (const SDL_Rect& r : rects)
        PaintPart(list, view, r, sx, sy, hidden ? cover : covered, layer, cleared);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (!partial) rects.assign(1, SDL_Rect{0, 0, output_w, output_h});
    return rects;
}

namespace {

// A command stays the same for this many painted frames before its run is kept as an image.
constexpr int kSteadyFrames = 3;
// A run is kept as an image only when it holds this many vertices (a few large triangles cost
// no more to fill than their image costs to lay).
constexpr size_t kFewestVertices = 120;
// At most this many pixels an image's box, and this much memory for all of them.
constexpr long kLargestOverlay = 160 * 1024;
constexpr size_t kOverlayBytes = 320 * 1024;
// An image not laid for this many painted frames is dropped.
constexpr uint64_t kForgetOverlayAfter = 8;
// An image is painted a band of rows at a time, at most this many pixels a band (two of them:
// over black and over white).
constexpr int kBandPixels = 8 * 1024;

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull;
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 32);
}

uint64_t MixBytes(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        h = Mix(h, v);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p, n);
    return Mix(h, tail ^ (static_cast<uint64_t>(n) << 56));
}

// What a command paints, as a hash: a block's stamp and map, a run's vertices, a text's all.
uint64_t CommandKey(const DrawList& list, const DrawCommand& c) {
    uint64_t h = Mix(0, static_cast<uint64_t>(c.kind));
    if (c.kind == DrawCommand::Kind::Block) {
        h = Mix(h, c.block->stamp);
        return MixBytes(h, &c.view, sizeof c.view);
    }
    if (c.kind == DrawCommand::Kind::Triangles) {
        if (c.first + c.count > list.vertices.size()) return h;
        static_assert(sizeof(DrawVertex) == 12, "vertices hashed as their bytes");
        return MixBytes(Mix(h, c.count), list.vertices.data() + c.first, c.count * sizeof(DrawVertex));
    }
    if (c.first >= list.texts.size()) return h;
    const DrawText& t = list.texts[c.first];
    h = MixBytes(h, t.text.data(), t.text.size());
    const float f[] = {t.min.x, t.min.y, t.max.x, t.max.y, t.size, t.color.r, t.color.g, t.color.b,
                       t.color.a};
    h = MixBytes(h, f, sizeof f);
    return Mix(h, static_cast<uint64_t>(t.align) * 2 + (t.bold ? 1 : 0));
}

size_t Vertices(const DrawCommand& c) {
    if (c.kind == DrawCommand::Kind::Block) return c.block->vertices.size();
    return c.kind == DrawCommand::Kind::Triangles ? c.count : 0;
}

}  // namespace

size_t Painter::overlayBytes() const {
    size_t n = 0;
    for (const auto& o : overlays_) n += o->image.bytes();
    return n;
}

SDL_Rect Painter::CommandBox(const DrawList& list, const DrawCommand& cmd, SDL_Rect view,
                             float sx, float sy) {
    SDL_Rect box{0, 0, 0, 0};
    if (cmd.kind == DrawCommand::Kind::Text) {
        if (cmd.first < list.texts.size()) box = TextBox(list.texts[cmd.first], view, sx, sy);
    } else if (cmd.kind == DrawCommand::Kind::Block) {
        box = OutputBox(cmd.block->vertices.data(), cmd.block->vertices.size(), cmd.view, view, sx, sy);
    } else if (cmd.first + cmd.count <= list.vertices.size()) {
        box = OutputBox(list.vertices.data() + cmd.first, cmd.count, Affine{}, view, sx, sy);
    }
    if (!SDL_IntersectRect(&box, &view, &box)) box = {0, 0, 0, 0};
    return box;
}

void Painter::PrepareOverlay(const DrawList& list, size_t first, SDL_Rect view, float sx,
                             float sy) {
    groups_.clear();
    if (!surface_) return;
    ++paints_;
    std::erase_if(overlays_, [&](const std::unique_ptr<Overlay>& o) {
        return o->used + kForgetOverlayAfter < paints_;
    });
    // How many painted frames in a row each command has stayed the same.
    const size_t n = list.commands.size();
    command_keys_.resize(n);
    steady_next_.clear();
    for (size_t i = first; i < n; ++i) {
        const uint64_t key = CommandKey(list, list.commands[i]);
        command_keys_[i] = key;
        Steady& s = steady_next_[key];
        if (s.frames > 0) continue;  // the same twice in one frame
        if (auto it = steady_.find(key); it != steady_.end()) s = it->second;
        ++s.frames;
    }
    std::swap(steady_, steady_next_);
    const uint64_t head = Mix(Mix(Mix(0, static_cast<uint64_t>(view.x) | static_cast<uint64_t>(view.y) << 16 |
                                             static_cast<uint64_t>(view.w) << 32 |
                                             static_cast<uint64_t>(view.h) << 48),
                                  std::bit_cast<uint32_t>(sx)),
                              std::bit_cast<uint32_t>(sy));
    for (size_t i = first; i < n;) {
        if (steady_[command_keys_[i]].frames < kSteadyFrames) {
            ++i;
            continue;
        }
        // A run of still commands, cut where the next one would make its box much larger
        // than what they cover (two panels far apart are two images).
        SDL_Rect box{0, 0, 0, 0};
        size_t end = i, vertices = 0;
        uint64_t key = head;
        for (; end < n; ++end) {
            Steady& s = steady_[command_keys_[end]];
            if (s.frames < kSteadyFrames) break;
            if (!s.boxed) {
                s.box = CommandBox(list, list.commands[end], view, sx, sy);
                s.boxed = true;
            }
            if (!SDL_RectEmpty(&s.box)) {
                if (SDL_RectEmpty(&box)) {
                    box = s.box;
                } else {
                    const SDL_Rect u = Union(box, s.box);
                    if (Area(u) > kLargestOverlay || Area(u) > 2 * (Area(box) + Area(s.box)) + 4096)
                        break;
                    box = u;
                }
            }
            vertices += Vertices(list.commands[end]);
            key = Mix(key, command_keys_[end]);
        }
        const size_t begin = i;
        i = end;
        if (vertices < kFewestVertices || SDL_RectEmpty(&box) || Area(box) > kLargestOverlay)
            continue;
        Overlay* found = nullptr;
        for (auto& o : overlays_)
            if (o->key == key) found = o.get();
        if (!found) {
            // Room for it: images not laid in this frame go first, the oldest first.
            const size_t need = static_cast<size_t>(box.w) * static_cast<size_t>(box.h) * 4;
            size_t bytes = overlayBytes();
            while (bytes + need > kOverlayBytes) {
                auto oldest = std::min_element(overlays_.begin(), overlays_.end(),
                                               [](const auto& a, const auto& b) { return a->used < b->used; });
                if (oldest == overlays_.end() || (*oldest)->used == paints_) break;
                bytes -= (*oldest)->image.bytes();
                overlays_.erase(oldest);
            }
            if (bytes + need > kOverlayBytes) continue;
            auto made = std::make_unique<Overlay>();
            made->key = key;
            if (!MakeOverlay(list, begin, end, box, view, sx, sy, made->image)) continue;
            found = made.get();
            overlays_.push_back(std::move(made));
        }
        found->used = paints_;
        ++overlay_hits_;
        groups_.push_back({begin, end, &found->image});
    }
}

bool Painter::MakeOverlay(const DrawList& list, size_t begin, size_t end, SDL_Rect box,
                          SDL_Rect view, float sx, float sy, CompositeImage& image) {
    const SDL_PixelFormat& format = *surface_->format;
    image.Reset(box, format);
    // The bands are as wide as the view up to the box's right side, so that every vertex
    // lands where it lands painting the target (the same floating-point sums, the same pixels
    // covered); only the box's columns are used.
    const int width = box.x + box.w;
    const int band = std::clamp(kBandPixels / width, 1, box.h);
    std::vector<uint32_t> black(static_cast<size_t>(width) * static_cast<size_t>(band));
    std::vector<uint32_t> white(black.size());
    const uint32_t colour = format.Rmask | format.Gmask | format.Bmask;
    const SDL_Rect clip = clip_;
    const float x0 = static_cast<float>(view.x), y0 = static_cast<float>(view.y);
    const float h = static_cast<float>(view.h);
    bool ok = true;
    for (int y = box.y; ok && y < box.y + box.h; y += band) {
        const int rows = std::min(band, box.y + box.h - y);
        const SDL_Rect part{box.x, y, box.w, rows};
        for (std::vector<uint32_t>* pixels : {&black, &white}) {
            const uint32_t background = (pixels == &white ? colour : 0u) | format.Amask;
            std::fill(pixels->begin(), pixels->begin() + static_cast<ptrdiff_t>(width) * rows, background);
            // A surface of the target's rows down to this band whose pixels lie where only the
            // band's rows are ever written (the clip): those are the buffer's.
            const uintptr_t at = reinterpret_cast<uintptr_t>(pixels->data()) -
                                 static_cast<uintptr_t>(y) * static_cast<uintptr_t>(width) * 4u;
            SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(
                reinterpret_cast<void*>(at), width, y + rows, 32, width * 4, format.format);
            if (!target) {
                ok = false;
                break;
            }
            draw_ = target;
            clip_ = part;
            for (size_t c = begin; c < end; ++c) {
                const DrawCommand& cmd = list.commands[c];
                if (cmd.kind == DrawCommand::Kind::Text) {
                    FlushTriangles();
                    if (fonts_ok_ && cmd.first < list.texts.size())
                        BlitText(target, list.texts[cmd.first], view, sx, sy, part);
                } else if (cmd.kind == DrawCommand::Kind::Block) {
                    AddTriangles(cmd.block->vertices.data(), cmd.block->vertices.size(), cmd.view,
                                 x0, y0, h, sx, sy);
                } else if (cmd.first + cmd.count <= list.vertices.size()) {
                    AddTriangles(list.vertices.data() + cmd.first, cmd.count, Affine{}, x0, y0, h,
                                 sx, sy);
                }
            }
            FlushTriangles();
            SDL_FreeSurface(target);
        }
        if (ok)
            image.AddRows(y, rows, black.data() + box.x, white.data() + box.x, width);
    }
    draw_ = surface_;
    clip_ = clip;
    return ok;
}

void Painter::BlitText(SDL_Surface* target, const DrawText& t, SDL_Rect view, float sx, float sy,
                       const SDL_Rect& clip) {
    const CachedText* tex = nullptr;
    const SDL_FRect at = PlaceText(t, view, sx, sy, tex);
    if (!tex || tex->alpha.empty()) return;
    // The renderer paints a text into its surface by blitting the white coverage, tinted: the
    // same blit here gives the same pixels.
    SDL_Surface* text = SDL_CreateRGBSurfaceWithFormat(0, tex->w, tex->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!text) return;
    WhiteCoverage(*tex, text->pixels, text->pitch);
    const SDL_Color c = ToSdl(t.color);
    SDL_SetSurfaceColorMod(text, c.r, c.g, c.b);
    SDL_SetSurfaceAlphaMod(text, c.a);
    SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
    SDL_SetClipRect(target, &clip);
    SDL_Rect dst{static_cast<int>(at.x), static_cast<int>(at.y), tex->w, tex->h};
    SDL_BlitSurface(text, nullptr, target, &dst);
    SDL_FreeSurface(text);
}

}  // namespace gr
