#pragma once

// Writes the PNG inputs of the benchmarks row by row (RGB, 8 bits), so that
// even a 48-megapixel picture never sits whole in memory.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <png.h>

namespace tavrenel::bench {

struct PngForm
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool interlaced = false;
    int level = -1;          // zlib's compression level, -1 for its default
    bool unfiltered = false; // no row filters; otherwise the library chooses
    // Rows written (of each pass); fewer than the height: the file stops
    // there, without its end.
    png_uint_32 rowsWritten = ~png_uint_32(0);
};

// row(y, bytes) fills one row's width x 3 samples.
template <typename RowFunction>
bool writePng(const std::string &path, const PngForm &form, RowFunction row)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // The library's default error handling aborts: fine for a benchmark.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    if (form.level >= 0)
        png_set_compression_level(png, form.level);
    if (form.unfiltered)
        png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, form.width, form.height, 8, PNG_COLOR_TYPE_RGB,
                 form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> bytes(std::size_t(form.width) * 3, 0);
    const png_uint_32 rows = std::min(form.rowsWritten, form.height);
    const int passes = form.interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < rows; ++y) {
            row(int(y), bytes.data());
            png_write_row(png, bytes.data());
        }
    if (rows == form.height)
        png_write_end(png, info);
    else
        png_write_flush(png);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

} // namespace tavrenel::bench
