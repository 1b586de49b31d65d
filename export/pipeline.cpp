#include "export/pipeline.h"

#include "preview/bitmap.h"

namespace tavrenel::exporting {

QImage usedArea(const preview::Picture &picture)
{
    QImage screen = preview::whiteBitmap({preview::kScreenSize, preview::kScreenSize});
    if (!picture.pixels.isNull())
        preview::copyRect(screen, 0, 0, preview::asBitmap(picture.pixels), 0, 0,
                          preview::kScreenSize, preview::kScreenSize);
    return screen;
}

preview::StripSet stripsAt(const QImage &screen, const Positions &positions)
{
    preview::StripSet strips;
    strips.cut(screen);
    strips.adjust(preview::Strip::Title, positions.title);
    strips.adjust(preview::Strip::Backgrnd, positions.backgrnd);
    strips.adjust(preview::Strip::Soft, positions.soft);
    return strips;
}

} // namespace tavrenel::exporting
