#pragma once

// What every decoder harness does with the fuzzer's bytes.
#include "base/error.h"
#include "preview/picture.h"
#include "preview/placement.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QSize>

namespace tavrenel::fuzzing {

// Decodes the bytes from memory with the used area and from a device with a
// small odd area; neither may give back more than it was asked for.
template <typename Decode, typename Read>
void decodeBothWays(QByteArrayView bytes, Decode decode, Read read, QSize oddArea,
                    QIODevice::OpenMode mode = QIODevice::ReadOnly)
{
    const auto within = [](const preview::Picture &picture, QSize area) {
        if (picture.pixels.width() > area.width() || picture.pixels.height() > area.height())
            __builtin_trap();
    };
    try {
        within(decode(bytes), preview::kUsedArea);
    } catch (const Error &) {
    }
    QByteArray held = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer device(&held);
    device.open(mode);
    try {
        within(read(device, oddArea), oddArea);
    } catch (const Error &) {
    }
}

// A placement turned right at the picture's far corner, and one fitted (the
// reduced, area-averaged path), through a decoder's region entry.
template <typename DecodeRegion> void placeBothWays(QByteArrayView bytes, DecodeRegion decodeRegion)
{
    using namespace preview;
    for (bool fit : {false, true}) {
        try {
            decodeRegion(bytes, [fit](const PictureInfo &info) {
                const Placement p =
                    fit ? fitPlacement(info.size, info.cameraTurn)
                        : Placement{90, 1,
                                    QPointF(info.size.height() - 100, info.size.width() - 100)};
                return decodeAreaFor(p, info.size);
            });
        } catch (const Error &) {
        }
    }
}

} // namespace tavrenel::fuzzing
