#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace tavrenel::app {

// The gap between a window and the one it is placed beside, in pixels.
inline constexpr int kBesideGap = 8;

// Where a window of `size` (its frame included) goes beside another window's
// `frame` on a screen's available area `room`, so that neither hides the
// other: right of the frame; where the room ends there, left of it when the
// room allows; else as far left as `clearOf` (a screen x the window keeps
// clear of, such as the right edge of what must stay in sight) or, without
// one, at the room's left edge, always within the room where it is wide
// enough. The top edges are aligned, kept within the room.
QPoint placeBeside(QSize size, const QRect &frame, const QRect &room,
                   std::optional<int> clearOf = std::nullopt);

} // namespace tavrenel::app
