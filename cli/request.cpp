/*
 * Picks the placement for a picture once its header is read: the Fit or Fill frame, or the given
 * values.
 */
#include "cli/request.h"

namespace tavrenel::cli {

preview::Placement PlacementOptions::placementFor(const preview::PictureInfo &info) const
{
    const int turnNow = cameraTurn ? info.cameraTurn : turn;
    switch (frame) {
    case Frame::Fit:
        return preview::fitPlacement(info.size, turnNow);
    case Frame::Fill:
        return preview::fillPlacement(info.size, turnNow);
    case Frame::Given:
        break;
    }
    // Given frame: the turn, scale and point as the command line set them.
    return {turnNow, scale, at};
}

} // namespace tavrenel::cli
