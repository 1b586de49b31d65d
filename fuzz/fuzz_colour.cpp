// Arbitrary bytes as a picture's colour profile, and its first two bytes as
// H.273 code points, through the conversion to sRGB.
#include "base/bitmap.h"
#include "preview/colourprofile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tavrenel::preview;
    QImage pixels(17, 5, tavrenel::kBitmapFormat);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            pixels.setPixel(x, y, qRgb(x * 15, y * 60, (x * y * 7) & 0xff));

    PictureRegion profiled;
    profiled.pixels = pixels;
    profiled.colour.iccProfile = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    convertToSrgb(profiled);
    // A profile may leave the pixels alone or convert them; either way they
    // stay a picture of the same size and kind.
    if (profiled.pixels.size() != pixels.size() ||
        profiled.pixels.format() != tavrenel::kBitmapFormat)
        __builtin_trap();

    if (size >= 2) {
        PictureRegion coded;
        coded.pixels = pixels;
        coded.colour.primaries = data[0];
        coded.colour.transfer = data[1];
        if (convertToSrgb(coded) != ColourNote::None)
            __builtin_trap(); // code points never make a note
    }
    return 0;
}
