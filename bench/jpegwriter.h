#pragma once

// Writes the large JPEG inputs of the benchmarks, row by row, so that even a
// 48-megapixel picture never sits whole in memory.
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace tavrenel::bench {

// Quality 90, 4:2:0 (the library's defaults), baseline or progressive.
// pixel(x, y, rgb) fills one pixel's three samples.
template <typename PixelFunction>
bool writeJpeg(const std::string &path, int width, int height, bool progressive,
               PixelFunction pixel)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors); // the defaults exit on error: fine for a benchmark
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width; ++x)
            pixel(x, int(cinfo.next_scanline), row.data() + 3 * x);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

} // namespace tavrenel::bench
