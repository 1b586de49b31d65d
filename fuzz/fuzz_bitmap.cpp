// Windows bitmap decoding of arbitrary bytes: from memory, from a device (the
// file path) and as a headerless bitmap decoded whole.
#include "base/error.h"
#include "preview/bmp.h"
#include "preview/picture.h"
#include "preview/placement.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Whole decoding serves only the 128 x 128 overlays; pictures claiming more
// than a million pixels would spend the fuzzer's time filling memory.
bool smallEnoughToDecodeWhole(const std::uint8_t *data, std::size_t size)
{
    if (size < 12)
        return true;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::memcpy(&width, data + 4, 4);
    std::memcpy(&height, data + 8, 4);
    const std::int64_t area = std::int64_t(width) * (height < 0 ? -std::int64_t(height) : height);
    return area <= (1 << 20);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tavrenel::preview;
    const auto *bytes = reinterpret_cast<const char *>(data);
    try {
        const Picture picture = decodeBitmap(QByteArrayView(bytes, qsizetype(size)));
        if (picture.pixels.width() > 128 || picture.pixels.height() > 128)
            __builtin_trap();
    } catch (const tavrenel::Error &) {
    }
    QByteArray held = QByteArray::fromRawData(bytes, qsizetype(size));
    QBuffer device(&held);
    device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    try {
        readBitmap(device, {37, 129});
    } catch (const tavrenel::Error &) {
    }
    // The same bytes as a bitmap without file header.
    if (size > 14 && smallEnoughToDecodeWhole(data + 14, size - 14)) {
        try {
            decodeDib(QByteArrayView(bytes + 14, qsizetype(size - 14)));
        } catch (const tavrenel::Error &) {
        }
    }
    // A placement turned right at the picture's far corner, and one fitted
    // (the reduced, area-averaged path); for JPEG this also reads the EXIF data.
    for (bool fit : {false, true}) {
        try {
            decodeBitmapRegion(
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
