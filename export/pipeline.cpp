#include "export/pipeline.h"

namespace tavrenel::exporting {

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
