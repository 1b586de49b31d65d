/*
 * When the Zoom window is hidden, a single call makes the preview. Otherwise the intermediate
 * screens are computed once, and the preview and the Zoom data are both taken from that one
 * result.
 */
#include "app/screenview.h"

#include "handset/dithering.h"
#include "handset/screenview.h"

#include <utility>

namespace tavrenel::app {

ScreenView renderScreen(const edit::Edit &edit, const preview::StripSet &strips,
                        const QImage &overlay, bool zoomShown)
{
    ScreenView view;
    if (!zoomShown) {
        view.preview = handset::shownScreen(strips, overlay, edit.handsetColours, edit.dithering);
        return view;
    }
    handset::ShownScreens screens = handset::shownScreens(strips, edit.dithering);
    view.preview = screens.shown(overlay, edit.handsetColours);
    ZoomScreen screen;
    screen.source = handset::sourceScreen(strips);
    // The packed and widened screens are moved out, since screens is not read again.
    screen.adjusted = std::move(screens.adjusted);
    screen.packed = std::move(screens.packed);
    screen.handset = std::move(screens.widened);
    screen.pattern = edit.pattern;
    screen.handsetColours = edit.handsetColours;
    view.zoom = std::move(screen);
    return view;
}

} // namespace tavrenel::app
