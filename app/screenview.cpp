#include "app/screenview.h"

#include "export/handset.h"
#include "preview/compose.h"

#include <utility>

namespace tavrenel::app {

ScreenView renderScreen(const edit::Edit &edit, const preview::StripSet &strips,
                        const QImage &overlay, bool zoomShown)
{
    ScreenView view;
    if (!edit.handsetColours && !zoomShown) {
        view.preview = preview::composePreview(strips, overlay);
        return view;
    }
    ZoomScreen screen;
    screen.adjusted = exporting::adjustedScreen(strips);
    screen.packed = exporting::packPicture(screen.adjusted, edit.dithering);
    screen.handset = exporting::handsetColours(screen.packed);
    view.preview = edit.handsetColours ? preview::composeScreenPreview(screen.handset, overlay)
                                       : preview::composePreview(strips, overlay);
    if (zoomShown) {
        screen.source = exporting::sourceScreen(strips);
        screen.pattern = edit.pattern;
        screen.handsetColours = edit.handsetColours;
        view.zoom = std::move(screen);
    }
    return view;
}

} // namespace tavrenel::app
