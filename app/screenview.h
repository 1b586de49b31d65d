#pragma once

#include "app/zoomwindow.h"
#include "edit/edit.h"
#include "preview/strips.h"

#include <QImage>

#include <optional>

namespace tavrenel::app {

// What the screens show of an edit: the main window's preview and, while the
// Zoom window is open, the Zoom window's data.
struct ScreenView
{
    QImage preview;                 // 128 x 128, the pattern's overlay on top
    std::optional<ZoomScreen> zoom; // only when asked for
};

// The one place that renders them, from the edit's strips and the pattern's
// overlay. The 16-bit view and the Zoom window show exactly what the save
// would write, widened back to 8 bits; without either nothing is packed.
ScreenView renderScreen(const edit::Edit &edit, const preview::StripSet &strips,
                        const QImage &overlay, bool zoomShown);

} // namespace tavrenel::app
