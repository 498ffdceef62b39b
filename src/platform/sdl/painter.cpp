#include "platform/sdl/painter.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gr {
namespace {

Uint8 Channel(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

}  // namespace

Painter::Painter(SDL_Renderer* renderer, FontFiles fonts)
    : renderer_(renderer), files_(std::move(fonts)) {
    fonts_ok_ = Font(24, false) != nullptr;
}

Painter::~Painter() {
    if (layer_) SDL_DestroyTexture(layer_);
    for (auto& [key, entry] : cache_) SDL_DestroyTexture(entry.texture);
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

TTF_Font* Painter::Font(int pixels, bool bold) {
    const auto key = std::make_pair(pixels, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    if (fonts_.size() >= 48) {
        // Many sizes in use (a zoom animating world texts): start again rather than grow.
        for (auto& [k, entry] : cache_) SDL_DestroyTexture(entry.texture);
        cache_.clear();
        ages_.clear();
        for (auto& [k, font] : fonts_)
            if (font) TTF_CloseFont(font);
        fonts_.clear();
    }
    TTF_Font* font = TTF_OpenFont((bold ? files_.bold : files_.regular).c_str(), pixels);
    if (!font && bold) font = TTF_OpenFont(files_.regular.c_str(), pixels);
    fonts_[key] = font;
    return font;
}

const Painter::CachedText* Painter::TextTexture(const DrawText& t, int pixels, int wrap) {
    std::string key = t.text;
    key += '\x1f';
    key += std::to_string(pixels) + (t.bold ? "b" : "r") + std::to_string(wrap) + "a" +
           std::to_string(static_cast<int>(t.align));
    if (auto it = cache_.find(key); it != cache_.end()) {
        ages_.splice(ages_.begin(), ages_, it->second.age);
        return &it->second;
    }
    TTF_Font* font = Font(pixels, t.bold);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, t.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : t.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), white,
                                                          static_cast<Uint32>(std::max(0, wrap)));
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    CachedText entry;
    entry.w = surface->w;
    entry.h = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    entry.texture = texture;
    while (cache_.size() >= kTextCacheSize && !ages_.empty()) {
        auto old = cache_.find(ages_.back());
        if (old != cache_.end()) {
            SDL_DestroyTexture(old->second.texture);
            cache_.erase(old);
        }
        ages_.pop_back();
    }
    ages_.push_front(key);
    entry.age = ages_.begin();
    return &cache_.emplace(std::move(key), entry).first->second;
}

void Painter::PaintText(const DrawText& t, SDL_Rect view, float sx, float sy) {
    const int pixels = std::clamp(static_cast<int>(std::lround(t.size * sy)), 4, 400);
    const float box_w = (t.max.x - t.min.x) * sx;
    // Wrap only texts that do not fit on one line; a box narrower than a few letters keeps the
    // text on one line (it may overflow, as labels do).
    int wrap = 0;
    if (box_w >= static_cast<float>(pixels) * 2) {
        TTF_Font* font = Font(pixels, t.bold);
        int w = 0, h = 0;
        if (font && t.text.find('\n') == std::string::npos &&
            TTF_SizeUTF8(font, t.text.c_str(), &w, &h) == 0 && static_cast<float>(w) <= box_w) {
            wrap = 0;
        } else {
            wrap = static_cast<int>(box_w);
        }
    }
    const CachedText* tex = TextTexture(t, pixels, wrap);
    if (!tex) return;
    const float left = static_cast<float>(view.x) + t.min.x * sx;
    const float right = static_cast<float>(view.x) + t.max.x * sx;
    const float top = static_cast<float>(view.y) + (static_cast<float>(view.h) - t.max.y * sy);
    const float bottom = static_cast<float>(view.y) + (static_cast<float>(view.h) - t.min.y * sy);
    float x = (left + right - static_cast<float>(tex->w)) * 0.5f;
    if (t.align == TextAlign::Left) x = left;
    if (t.align == TextAlign::Right) x = right - static_cast<float>(tex->w);
    const float y = (top + bottom - static_cast<float>(tex->h)) * 0.5f;
    const SDL_Color c = ToSdl(t.color);
    SDL_SetTextureColorMod(tex->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex->texture, c.a);
    const SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(tex->w),
                        static_cast<float>(tex->h)};
    SDL_RenderCopyF(renderer_, tex->texture, nullptr, &dst);
}

void Painter::AddTriangles(const DrawVertex* v, size_t count, const Affine& map, float x0,
                           float y0, float h, float sx, float sy) {
    for (size_t t = 0; t + 2 < count; t += 3) {
        SDL_Vertex out[3];
        bool opaque = true;
        for (size_t k = 0; k < 3; ++k) {
            SDL_Vertex& o = out[k];
            const Vec2 p = map(v[t + k].pos);
            o.position.x = x0 + p.x * sx;
            o.position.y = y0 + h - p.y * sy;
            o.color = ToSdl(v[t + k].color);
            o.tex_coord = {0, 0};
            opaque = opaque && o.color.a == 255;
        }
        // Opaque triangles are painted without blending (cheaper, the same pixels); a batch
        // holds triangles of one kind, in paint order.
        if (opaque != batch_opaque_ && !scratch_.empty()) FlushTriangles();
        batch_opaque_ = opaque;
        scratch_.insert(scratch_.end(), out, out + 3);
    }
}

void Painter::FlushTriangles() {
    if (!scratch_.empty()) {
        SDL_SetRenderDrawBlendMode(renderer_, batch_opaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, nullptr, scratch_.data(), static_cast<int>(scratch_.size()),
                           nullptr, 0);
    }
    scratch_.clear();
}

bool Painter::PaintLayer(const DrawList& list, size_t blocks, SDL_Rect view, float sx, float sy) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE))
        return false;
    const SDL_Color clear = ToSdl(list.clear);
    std::vector<uint64_t> key = {static_cast<uint64_t>(view.w), static_cast<uint64_t>(view.h),
                                 (static_cast<uint64_t>(clear.r) << 16) | (clear.g << 8) | clear.b};
    for (size_t i = 0; i < blocks; ++i) {
        const DrawCommand& c = list.commands[i];
        key.push_back(c.block->stamp);
        for (float f : {c.view.a, c.view.b, c.view.c, c.view.d, c.view.tx, c.view.ty}) {
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            key.push_back(bits);
        }
    }
    if (key != layer_key_) {
        // Blocks that change every frame (a moving camera) are painted directly: painting them
        // into the texture first would only add the copy.
        const bool steady = key == last_key_;
        last_key_ = key;
        if (!steady) return false;
        int tw = 0, th = 0;
        if (layer_) SDL_QueryTexture(layer_, nullptr, nullptr, &tw, &th);
        if (!layer_ || tw != view.w || th != view.h) {
            if (layer_) SDL_DestroyTexture(layer_);
            layer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, view.w, view.h);
            if (!layer_) return false;
        }
        SDL_Texture* target = SDL_GetRenderTarget(renderer_);
        if (SDL_SetRenderTarget(renderer_, layer_) != 0) return false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        for (size_t i = 0; i < blocks; ++i) {
            const DrawBlock& b = *list.commands[i].block;
            AddTriangles(b.vertices.data(), b.vertices.size(), list.commands[i].view, 0, 0,
                         static_cast<float>(view.h), sx, sy);
        }
        FlushTriangles();
        SDL_SetRenderTarget(renderer_, target);
        layer_key_ = std::move(key);
    } else {
        ++layer_hits_;
    }
    SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, layer_, nullptr, &view);
    return true;
}

void Painter::Paint(const DrawList& list, SDL_Rect view, int output_w, int output_h) {
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // A clear costs far less than a filled rectangle of the same size (software GL above all):
    // the view is cleared directly when it fills the output, else the bars are.
    const SDL_Color clear = ToSdl(list.clear);
    const bool whole = view.x == 0 && view.y == 0 && view.w == output_w && view.h == output_h;
    if (whole) {
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(renderer_);
    } else {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
        SDL_RenderFillRect(renderer_, &view);
    }
    SDL_RenderSetClipRect(renderer_, &view);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    const float sx =
        list.width > 0 ? static_cast<float>(view.w) / static_cast<float>(list.width) : 1.0f;
    const float sy =
        list.height > 0 ? static_cast<float>(view.h) / static_cast<float>(list.height) : 1.0f;
    size_t opening = 0;
    while (opening < list.commands.size() &&
           list.commands[opening].kind == DrawCommand::Kind::Block)
        ++opening;
    size_t first = 0;
    if (opening > 0 && PaintLayer(list, opening, view, sx, sy)) {
        first = opening;
        SDL_RenderSetClipRect(renderer_, &view);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    const float x0 = static_cast<float>(view.x), y0 = static_cast<float>(view.y);
    const float h = static_cast<float>(view.h);
    for (size_t c = first; c < list.commands.size(); ++c) {
        const DrawCommand& cmd = list.commands[c];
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
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace gr
