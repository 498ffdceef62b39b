#pragma once
// A picture kept to be laid "over" a 32-bit surface again and again: premultiplied colours and
// their coverage, only for the pixels it covers (each row's covered spans), so that compositing
// it costs its own area rather than its bounding box's.
//
// It is made from two paints of the same commands into the same box, one over black and one
// over white: over black a pixel holds the colour times its coverage (premultiplied), and what
// the white shows through is what the coverage leaves of the background. Laid over a
// background, a pixel then comes out as painting the commands over it would, within a rounding
// step (each blend of the fill and of a text rounds on its own).

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gr {

class CompositeImage {
  public:
    // Starts an image of the box `box` (target pixels) for surfaces of this pixel format.
    void Reset(SDL_Rect box, const SDL_PixelFormat& format);
    // Adds rows `y` to `y + rows - 1` (target pixels, inside the box, the next ones after those
    // added before): `black` and `white` hold them painted over black and over white, each
    // pixel (x, y) of the box at `black[(y - y0) * pitch + x - box.x]` (same for `white`; rows
    // of `pitch` pixels).
    void AddRows(int y, int rows, const uint32_t* black, const uint32_t* white, int pitch);
    // Lays the image over `target` (of the format it was made for), inside `clip`.
    void Over(SDL_Surface* target, const SDL_Rect& clip) const;

    const SDL_Rect& box() const { return box_; }
    // Pixels kept (the covered ones) and the memory they take.
    size_t pixels() const { return pixels_.size(); }
    size_t bytes() const {
        return pixels_.capacity() * sizeof(uint32_t) + spans_.capacity() * sizeof(Span) +
               rows_.capacity() * sizeof(uint32_t);
    }

  private:
    // A run of covered pixels in one row: from `x` (relative to the box), `n` pixels, their
    // colours from `first` in `pixels_`; `opaque` when every one of them covers its pixel.
    struct Span {
        uint16_t x = 0, n = 0;
        uint32_t first = 0;
        bool opaque = false;
    };
    SDL_Rect box_{0, 0, 0, 0};
    int rs_ = 16, gs_ = 8, bs_ = 0, as_ = 24;  // where each channel's byte is
    uint32_t fourth_ = 0;  // the target's alpha bits (none in a surface without alpha)
    std::vector<uint32_t> pixels_;  // premultiplied colours, the coverage in the fourth byte
    std::vector<Span> spans_;
    std::vector<uint32_t> rows_;  // the first span of each row added, and one past the last
};

}  // namespace gr
