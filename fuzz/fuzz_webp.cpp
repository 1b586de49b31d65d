// WebP decoding of arbitrary bytes: from memory with the used area, and from a
// device with a small odd area.
#include "base/error.h"
#include "preview/picture.h"
#include "preview/webp.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tavrenel::preview;
    const auto *bytes = reinterpret_cast<const char *>(data);
    try {
        const Picture picture = decodeWebp(QByteArrayView(bytes, qsizetype(size)));
        if (picture.pixels.width() > 128 || picture.pixels.height() > 128)
            __builtin_trap();
    } catch (const tavrenel::Error &) {
    }
    QByteArray held = QByteArray::fromRawData(bytes, qsizetype(size));
    QBuffer device(&held);
    device.open(QIODevice::ReadOnly);
    try {
        const Picture picture = readWebp(device, {37, 9});
        if (picture.pixels.width() > 37 || picture.pixels.height() > 9)
            __builtin_trap();
    } catch (const tavrenel::Error &) {
    }
    return 0;
}
