// WebP decoding of arbitrary bytes: from memory with the used area, and from a
// device with a small odd area.
#include "harness.h"
#include "preview/webp.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tavrenel::preview;
    tavrenel::fuzzing::decodeBothWays(
        QByteArrayView(data, qsizetype(size)),
        [](QByteArrayView bytes) { return decodeWebp(bytes); },
        [](QIODevice &device, QSize area) { return readWebp(device, area); }, {37, 9});
    return 0;
}
