// TIFF (first page) decoding of arbitrary bytes: from memory with the used area, and from a
// device with a small odd area.
#include "harness.h"
#include "preview/tiff.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tavrenel::preview;
    tavrenel::fuzzing::decodeBothWays(
        QByteArrayView(data, qsizetype(size)),
        [](QByteArrayView bytes) { return decodeTiff(bytes); },
        [](QIODevice &device, QSize area) { return readTiff(device, area); }, {37, 9});
    return 0;
}
