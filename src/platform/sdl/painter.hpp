#pragma once
// Paints a draw list with an SDL renderer: triangles through SDL_RenderGeometry, texts rendered
// by our own FreeType rasteriser (text_face.hpp) in DejaVu Sans (regular and bold). Rendered
// texts are kept as textures, white, and tinted when drawn (painting into a surface, as their
// coverage alone); the cache is bounded and forgets the least recently used.

#include <SDL.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/draw_list.hpp"
#include "platform/sdl/composite.hpp"
#include "platform/sdl/text_face.hpp"

namespace gr {

struct FontFiles {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

class Painter {
  public:
    static constexpr size_t kTextCacheSize = 256;

    // The renderer stays the caller's.
    Painter(SDL_Renderer* renderer, FontFiles fonts = {});
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Clears `output` (the whole target) to black, the view to the list's clear colour, and
    // paints the list into the view (the list's pixels are scaled to the view's size).
    //
    // The blocks that open the list (the track, under everything else) are painted once into a
    // texture of the view's size when they stay the same from one frame to the next, and that
    // texture is copied in their place until they change.
    void Paint(const DrawList& list, SDL_Rect view, int output_w, int output_h);
    // Paints `list` over a target that still shows `before`, as this painter painted it into the
    // same view: only the rectangles where the two lists paint differently are painted again
    // (everything when that is simpler). Returns the rectangles painted, in output pixels; none
    // when nothing changed. Without `before`, paints everything and returns the whole output.
    std::vector<SDL_Rect> PaintChanges(const DrawList& list, const DrawList* before, SDL_Rect view,
                                       int output_w, int output_h);
    // Paints triangles, fills and the cached layer straight into this surface, with our own fill
    // (raster.hpp), rather than through the renderer; texts still go through the renderer. It
    // must be the renderer's own target (a software renderer's surface); null: all through the
    // renderer.
    void SetSurface(SDL_Surface* surface);
    // Frames whose opening blocks came from the texture (for tests and benchmarks).
    size_t layerHits() const { return layer_hits_; }
    // Runs of commands laid over the frame from their kept image instead of being painted, and
    // the images kept with the memory they take (for tests and benchmarks).
    size_t overlayHits() const { return overlay_hits_; }
    size_t overlayImages() const { return overlays_.size(); }
    size_t overlayBytes() const;
    // False when no font could be opened (texts are then not drawn).
    bool fontsOk() const { return fonts_ok_; }
    size_t cachedTexts() const { return cache_.size(); }

  private:
    // A rendered text: its texture, or, when painting into a surface, only its coverage (a
    // byte a pixel instead of four), copied into `text_pixels_` to be drawn.
    struct CachedText {
        SDL_Texture* texture = nullptr;
        std::vector<Uint8> alpha;
        int w = 0, h = 0;
        std::list<std::string>::iterator age;
    };
    // The style's face at that size (the regular one when there is no bold face).
    TextFace* Font(int pixels, bool bold);
    // The text's width on one line at that size (-1 when it cannot be measured), kept; its
    // one-line texture stays cached when it fits in `box_w`.
    int TextWidth(const DrawText& t, int pixels, float box_w);
    static std::string TextKey(const DrawText& t, int pixels, int wrap);
    void Forget(const std::string& key);  // drops one cached text texture
    const CachedText* TextTexture(const DrawText& t, int pixels, int wrap);
    // Where a text lands in the output (its texture in `tex`; null when it cannot be drawn).
    SDL_FRect PlaceText(const DrawText& t, SDL_Rect view, float sx, float sy,
                        const CachedText*& tex);
    void PaintText(const DrawText& t, SDL_Rect view, float sx, float sy);
    // The output rectangle round some vertices seen through `map`, and round a placed text, a
    // pixel wider on each side for rounding (empty when the text cannot be drawn).
    static SDL_Rect OutputBox(const DrawVertex* v, size_t n, const Affine& map, SDL_Rect view,
                              float sx, float sy);
    SDL_Rect TextBox(const DrawText& t, SDL_Rect view, float sx, float sy);
    // Writes a text's coverage as white pixels of that alpha (ARGB8888 rows of `pitch` bytes).
    static void WhiteCoverage(const CachedText& text, void* pixels, int pitch);
    // A texture that shows the text (its own, or `text_pixels_` made to show it); null when
    // none can be made.
    SDL_Texture* TextPixels(const CachedText& text);
    // The output rectangles where `now` paints differently from `before` (same size, clear
    // colour and command structure); false when it is simpler to paint the whole view.
    bool Damage(const DrawList& now, const DrawList& before, SDL_Rect view, float sx, float sy,
                std::vector<SDL_Rect>& out);
    // Paints the part `clip` of the view (inside it) from the list: its clear colour (unless
    // `cleared`), the cached layer in place of its `covered` first blocks (without a layer: the
    // `covered` first commands, hidden under a cover of the view, are left out), then the rest
    // of the list; triangles and texts wholly outside `clip` are skipped.
    void PaintPart(const DrawList& list, SDL_Rect view, SDL_Rect clip, float sx, float sy,
                   size_t covered, bool layer, bool cleared);
    // Adds `count` vertices to the batch, mapped by `map` to list pixels, list pixels scaled by (sx, sy) into a target `h` pixels
    // high whose view starts at (x0, y0); FlushTriangles paints the batch.
    void AddTriangles(const DrawVertex* v, size_t count, const Affine& map, float x0, float y0,
                      float h, float sx, float sy);
    // AddTriangles of a whole block, leaving out at once each of its parts (DrawBlock::parts)
    // that lies wholly outside the clip.
    void AddBlock(const DrawBlock& block, const Affine& map, float x0, float y0, float h, float sx,
                  float sy);
    void FlushTriangles();
    // Fills a rectangle of the target (all of it when null) with an opaque colour.
    void Fill(const SDL_Rect* rect, SDL_Color c);
    // Makes the layer show the first of the list's `blocks` opening blocks, and returns how
    // many it shows (painted from it rather than directly); 0 when none. The layer is kept while
    // the blocks it shows open the list unchanged (or, painting into a surface, panned together:
    // it is then moved); it is painted again from the opening blocks that stayed the same since
    // the last frame (the track under moving cars), if any.
    size_t PrepareLayer(const DrawList& list, size_t blocks, SDL_Rect view, float sx, float sy);
    // How the camera moved the first of `n` opening blocks since they were `stamps` seen
    // through `maps`: one map of the list's pixels, p -> k p + t, for the `same` first of them
    // (those with the same stamps, seen through the same map).
    struct Motion {
        float k = 1;
        Vec2 t;
        bool zoomed = false;  // k moves some pixel of the view by a tenth of one or more
        Vec2 pan;             // how far the view's centre moved, in list pixels
    };
    static Motion Relate(const DrawCommand* c, size_t n, const std::vector<uint64_t>& stamps,
                         const std::vector<Affine>& maps, SDL_Rect view, size_t& same);
    // Draws the layer, zoomed, into the part `clip` of the view, and paints from the list's
    // `held` first blocks what the zoomed layer leaves uncovered there.
    void PaintZoomedLayer(const DrawList& list, size_t held, SDL_Rect view, SDL_Rect clip,
                          float sx, float sy);
    // Finds, among the commands from `first` on, the runs that stayed the same for a few frames
    // (painting into a surface): each is laid over the frame from an image of it, painted once
    // and kept while it stays the same, in its place in the paint order (`groups_`).
    void PrepareOverlay(const DrawList& list, size_t first, SDL_Rect view, float sx, float sy);
    // Where a command paints, in output pixels inside the view (empty: nowhere).
    SDL_Rect CommandBox(const DrawList& list, const DrawCommand& cmd, SDL_Rect view, float sx,
                        float sy);
    // Paints the commands [begin, end) into `image`, over black and over white, a band of rows
    // at a time; false when it cannot be made.
    bool MakeOverlay(const DrawList& list, size_t begin, size_t end, SDL_Rect box, SDL_Rect view,
                     float sx, float sy, CompositeImage& image);
    // Paints a text into `target` as the renderer paints it into its own surface, inside `clip`.
    void BlitText(SDL_Surface* target, const DrawText& t, SDL_Rect view, float sx, float sy,
                  const SDL_Rect& clip);
    // Moves the layer by a pan of (dx, dy) list pixels, rounded to whole pixels (its origin in
    // the surface moves, not its pixels), and paints the strips that came in from its first
    // `held` blocks; false when the pan is too large.
    bool ScrollLayer(const DrawList& list, size_t held, SDL_Rect view, float sx, float sy,
                     float dx, float dy);
    // A rectangle of the view (relative to it) as the layer surface keeps it: up to four pieces,
    // each a part of the rectangle and where it lies in the layer; returns how many.
    struct LayerPiece {
        SDL_Rect view;
        int x = 0, y = 0;
    };
    int LayerPieces(SDL_Rect r, SDL_Rect view, LayerPiece out[4]) const;

    // The cached layer: what it shows (view size and clear colour, block stamps and maps), and
    // the opening blocks of the last frame.
    SDL_Texture* layer_ = nullptr;
    SDL_Surface* layer_surface_ = nullptr;  // the layer when painting into a surface
    // Where the view's top left pixel is kept in the layer surface: a pan moves it, round the
    // surface's edges, rather than the pixels.
    SDL_Point layer_origin_{0, 0};
    uint64_t layer_head_ = 0, last_head_ = 0;
    std::vector<uint64_t> layer_stamps_, last_stamps_;
    std::vector<Affine> layer_maps_, last_maps_;
    size_t layer_hits_ = 0;
    // This frame draws the layer zoomed: a pixel of it at L lands at k L + t in the view.
    bool zoomed_ = false;
    float zoom_k_ = 1;
    Vec2 zoom_t_;
    int joining_frames_ = 0;  // frames in a row with still blocks after the layer's
    std::vector<int> columns_;  // the layer's column under each column painted, zooming
    std::vector<std::pair<int, int>> column_runs_;  // runs of them in a row: first column, count

    // Images of still runs of commands over the layer (painting into a surface), and how long
    // each command has stayed the same (by a hash of what it paints), with where it paints.
    struct Overlay {
        uint64_t key = 0;
        CompositeImage image;
        uint64_t used = 0;  // the last paint that laid it
    };
    struct Steady {
        int frames = 0;
        bool boxed = false;
        SDL_Rect box{0, 0, 0, 0};
    };
    struct Group {
        size_t begin = 0, end = 0;
        const CompositeImage* image = nullptr;
    };
    std::vector<std::unique_ptr<Overlay>> overlays_;
    std::unordered_map<uint64_t, Steady> steady_, steady_next_;
    std::vector<uint64_t> command_keys_;
    std::vector<Group> groups_;  // this frame's runs laid from their images, in paint order
    uint64_t paints_ = 0;
    size_t overlay_hits_ = 0;

    SDL_Renderer* renderer_;
    SDL_Texture* text_pixels_ = nullptr;  // white, as large as the largest text drawn from it
    int text_pixels_w_ = 0, text_pixels_h_ = 0;
    FontFiles files_;
    bool fonts_ok_ = true;
    struct Face {
        std::unique_ptr<TextFace> face;
        bool tried = false;
    };
    Face faces_[2];  // regular, bold
    std::unordered_map<std::string, int> widths_;  // one-line widths of texts, by size and style
    std::unordered_map<std::string, CachedText> cache_;
    std::list<std::string> ages_;  // most recently used first
    std::vector<SDL_Vertex> scratch_;  // room for the batch of triangles
    size_t batch_size_ = 0;            // the vertices of it in use
    bool batch_opaque_ = false;
    SDL_Surface* surface_ = nullptr;  // the target surface painted directly, if any
    SDL_Surface* draw_ = nullptr;     // where triangles go now: it, or the layer surface
    SDL_Rect clip_{0, 0, 0, 0};  // what is being painted: triangles outside it are skipped
};

}  // namespace gr
