#pragma once
// PNG files of RGBA pixels (8 bits a channel, rows top to bottom), through libpng.

#include <cstdint>
#include <string>
#include <vector>

namespace gr {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, R G B A, top row first

    const uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                        static_cast<size_t>(x)) *
                       4];
    }
};

// Writes `image` to `path`; false with `error` set when it cannot.
bool WritePng(const std::string& path, const RgbaImage& image, std::string& error);
// Reads an 8-bit PNG of any colour type into RGBA; false with `error` set when the file is not a
// readable PNG.
bool ReadPng(const std::string& path, RgbaImage& image, std::string& error);

}  // namespace gr
