// Windows bitmap reading of arbitrary bytes through the programs' reader,
// with every kind of area the programs ask for, and as a headerless bitmap
// read whole.
#include "harness.h"
#include "preview/bmp.h"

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
    const QByteArrayView bytes(data, qsizetype(size));
    tavrenel::fuzzing::readEveryWay(PictureKind::Bitmap, bytes);
    // The same bytes as a bitmap without file header.
    if (size > 14 && smallEnoughToDecodeWhole(data + 14, size - 14)) {
        QByteArray held = QByteArray::fromRawData(bytes.data() + 14, bytes.size() - 14);
        QBuffer device(&held);
        device.open(QIODevice::ReadOnly);
        try {
            readDib(device, wholeArea());
        } catch (const tavrenel::Error &) {
        }
    }
    return 0;
}
