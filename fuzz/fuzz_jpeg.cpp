// JPEG decoding of arbitrary bytes: from memory with the used area, and from a
// device (the file path) with a small odd area that crops inside an MCU.
#include "base/error.h"
#include "preview/jpeg.h"
#include "preview/picture.h"
#include "preview/placement.h"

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
    // A placement turned right at the picture's far corner, and one fitted
    // (the reduced, area-averaged path); for JPEG this also reads the EXIF data.
    for (bool fit : {false, true}) {
        try {
            decodeJpegRegion(
                QByteArrayView(bytes, qsizetype(size)), [fit](const PictureInfo &info) {
                    const Placement p =
                        fit ? fitPlacement(info.size, info.cameraTurn)
                            : Placement{90, 1,
                                        QPointF(info.size.height() - 100, info.size.width() - 100)};
                    return decodeAreaFor(p, info.size);
                });
        } catch (const tavrenel::Error &) {
        }
    }
    return 0;
}
