/*
 * Saves and loads RGBA pictures as PNG files through libpng, a failure coming back as false with a
 * text in `error`. Both directions give libpng a table of row pointers into the image's own pixel
 * buffer. A libpng error runs OnPngError, which stores the message in the caller's string and
 * jumps to the setjmp of the running call, where the libpng structs are freed. ReadPng owns the
 * open file and checks its signature; DecodePng carries on after those eight bytes.
 */
#include "platform/sdl/png_file.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace gr {
namespace {

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// libpng reports errors by longjmp; these keep its message for the caller.
void OnPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    // Copied before the jump, since the text may lie in a stack buffer of a frame the jump
    // abandons.
    if (error) *error = message;
    png_longjmp(png, 1);
}
// Empty on purpose: with no handler given, libpng prints warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePng(const std::string& path, const RgbaImage& image, std::string& error) {
    // The signs are tested before the casts, which would turn a negative size into a huge one. A 2
    // by 3 picture must hold exactly 24 bytes. This comes before fopen, whose "wb" would empty an
    // existing file.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() !=
            static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = "no picture to write";
        return false;
    }
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // Built before setjmp, so the table is still alive after a jump and is released by the normal
    // return.
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(image.At(0, y));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error.empty()) error = "cannot encode " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last bytes may still sit in stdio's buffer, and FileCloser ignores what fclose returns,
    // so a full disk has to be noticed here.
    if (std::fflush(file.get()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

// Decodes from an open file. Everything it changes after setjmp lives in the caller's frame, so
// a libpng error (a longjmp back here) leaves it in a defined state.
bool DecodePng(FILE* file, RgbaImage& image, std::vector<png_bytep>& rows, std::string& error) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (error.empty()) error = "cannot decode the picture";
        return false;
    }
    png_init_io(png, file);
    // ReadPng has already consumed the signature; without this call libpng would look for it in
    // the bytes that follow.
    png_set_sig_bytes(png, 8);
    // A larger width or height makes png_read_info fail, before any pixels are allocated; the
    // largest buffer is thus 1 GiB.
    png_set_user_limits(png, 16384, 16384);
    png_read_info(png, info);
    const png_byte color = png_get_color_type(png, info);
    const png_byte depth = png_get_bit_depth(png, info);
    if (depth == 16) png_set_strip_16(png);
    if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Adds an opaque fourth byte where neither the file's colour type nor a tRNS chunk supplies
    // alpha. A plain palette pixel goes from one index to R G B, then to R G B 255.
    if (!(color & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    // Relies on the transforms above leaving four bytes a pixel: at width 3 the stride is 12, and
    // row 1 starts at byte 12.
    const size_t stride = static_cast<size_t>(image.width) * 4;
    image.pixels.assign(stride * static_cast<size_t>(image.height), 0);
    rows.resize(static_cast<size_t>(image.height));
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = image.pixels.data() + y * stride;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool ReadPng(const std::string& path, RgbaImage& image, std::string& error) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    png_byte header[8];
    if (std::fread(header, 1, 8, file.get()) != 8 || png_sig_cmp(header, 0, 8) != 0) {
        error = path + " is not a PNG file";
        return false;
    }
    std::vector<png_bytep> rows;
    if (!DecodePng(file.get(), image, rows, error)) {
        error = path + ": " + error;
        // Decoding can fail after the size is set and some rows are filled, so the partial picture
        // is dropped.
        image = RgbaImage{};
        return false;
    }
    return true;
}

}  // namespace gr
