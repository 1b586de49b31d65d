/*
 * Cuts a screen area into the strip set and adjusts the title, background and soft-key strips at
 * their positions in that order; stripsAt does the same into a fresh set.
 */
#include "export/pipeline.h"

#include <utility>

namespace tavrenel::exporting {

void cutAndAdjust(preview::StripSet &strips, const QImage &screen, const Positions &positions,
                  const std::function<void(preview::Strip)> &afterEach)
{
    strips.cut(screen);
    const std::pair<preview::Strip, int> order[] = {
        {preview::Strip::Title, positions.title},
        {preview::Strip::Backgrnd, positions.backgrnd},
        {preview::Strip::Soft, positions.soft},
    };
    // Each adjustment finishes before afterEach runs, so the callback sees that strip already
    // adjusted.
    for (const auto &[strip, position] : order) {
        strips.adjust(strip, position);
        if (afterEach)
            afterEach(strip);
    }
}

preview::StripSet stripsAt(const QImage &screen, const Positions &positions)
{
    preview::StripSet strips;
    cutAndAdjust(strips, screen, positions);
    return strips;
}

} // namespace tavrenel::exporting
