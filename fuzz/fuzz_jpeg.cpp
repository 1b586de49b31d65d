// JPEG decoding of arbitrary bytes: from memory with the used area, and from a
// device (the file path) with a small odd area that crops inside an MCU.
#include "base/error.h"
#include "preview/jpeg.h"
#include "preview/picture.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tavrenel::preview;
    const auto *bytes = reinterpret_cast<const char *>(data);
    try {
        const Picture picture = decodeJpeg(QByteArrayView(bytes, qsizetype(size)));
        if (picture.pixels.width() > 128 || picture.pixels.height() > 128)
            __builtin_trap();
    } catch (const tavrenel::Error &) {
    }
    QByteArray held = QByteArray::fromRawData(bytes, qsizetype(size));
    QBuffer device(&held);
    device.open(QIODevice::ReadOnly);
    try {
        readJpeg(device, {37, 9});
    } catch (const tavrenel::Error &) {
    }
    return 0;
}
