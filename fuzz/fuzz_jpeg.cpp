// JPEG decoding of arbitrary bytes: from memory with the used area, and from a
// device (the file path) with a small odd area that crops inside an MCU.
#include "harness.h"
#include "preview/jpeg.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tavrenel::preview;
    const QByteArrayView bytes(data, qsizetype(size));
    tavrenel::fuzzing::decodeBothWays(
        bytes, [](QByteArrayView b) { return decodeJpeg(b); },
        [](QIODevice &device, QSize area) { return readJpeg(device, area); }, {37, 9});
    // For JPEG the placements also read the EXIF data.
    tavrenel::fuzzing::placeBothWays(bytes, [](QByteArrayView b, const AreaChooser &choose) {
        return decodeJpegRegion(b, choose);
    });
    return 0;
}
