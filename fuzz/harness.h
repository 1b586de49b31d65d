#pragma once

// What every decoder harness does with the fuzzer's bytes: reads them through
// the programs' own reader of the format with the areas the programs ask for,
// and turns what it read into sRGB by the colour description it found.
#include "base/error.h"
#include "preview/colourprofile.h"
#include "preview/formats.h"
#include "preview/picture.h"
#include "preview/placement.h"

#include <QByteArrayView>
#include <QSize>

namespace tavrenel::fuzzing {

// The reader's answer must hold no more than the area asked for.
inline void readWithin(preview::PictureKind kind, QByteArrayView bytes,
                       const preview::AreaChooser &choose)
{
    using namespace preview;
    DecodeArea asked;
    try {
        const PictureRegion region = decodePicture(kind, bytes, [&](const PictureInfo &info) {
            asked = choose(info);
            return asked;
        });
        if (region.pixels.width() > asked.rect.width() ||
            region.pixels.height() > asked.rect.height())
            __builtin_trap();
        // The colour description the reader found, used as the setting
        // "Use the picture's colour profile" uses it.
        PictureRegion converted = region;
        convertToSrgb(converted);
        if (converted.pixels.size() != region.pixels.size())
            __builtin_trap();
    } catch (const Error &) {
    }
}

// The used top-left area, a small odd one, a placement turned right at the
// picture's far corner, a fitted one (reduced and averaged) and the open
// dialog's overview.
inline void readEveryWay(preview::PictureKind kind, QByteArrayView bytes)
{
    using namespace preview;
    readWithin(kind, bytes, topLeftArea(kUsedArea));
    readWithin(kind, bytes, topLeftArea(QSize(37, 9)));
    readWithin(kind, bytes, [](const PictureInfo &info) {
        const Placement p{90, 1, QPointF(info.size.height() - 100, info.size.width() - 100)};
        return decodeAreaFor(p, info.size);
    });
    readWithin(kind, bytes, [](const PictureInfo &info) {
        return decodeAreaFor(fitPlacement(info.size, info.cameraTurn), info.size);
    });
    readWithin(kind, bytes,
               [](const PictureInfo &info) { return overviewArea(info.size, QSize(200, 200)); });
}

} // namespace tavrenel::fuzzing
