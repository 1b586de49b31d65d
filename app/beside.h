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

// Where a window's `frame` (its decorations included) goes to be centred on a
// screen's available area `room`; a frame taller or wider than the room has
// its top or left edge on the room's, so its title bar stays in reach.
QPoint centredIn(QSize frame, const QRect &room);

// The room there is for a window of `frame` decorations (the frame's size
// less its contents') beside another window's `frame` on `room`, keeping clear
// of the screen x `clearOf` as placeBeside does: the widest of the spaces
// right of clearOf and left of the frame, the room's height, all less the
// decorations. What a window that must not hide that part may be, at most.
QSize roomBeside(const QRect &frame, const QRect &room, int clearOf, QSize decorations);

} // namespace tavrenel::app
