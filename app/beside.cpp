/*
 * Works out window positions on a screen's available area: beside another frame (right, else left,
 * else by clearOf), centred, and the most room beside.
 */
#include "app/beside.h"

#include <algorithm>

namespace tavrenel::app {

QPoint placeBeside(QSize size, const QRect &frame, const QRect &room, std::optional<int> clearOf)
{
    int x = frame.right() + kBesideGap;
    // E.g. frame right 999 gives x 1007; a 400-wide window then reaches 1407, past a room right of
    // 1279, so the left side is tried.
    if (x + size.width() > room.right()) {
        const int left = frame.left() - kBesideGap - size.width();
        if (left >= room.left())
            x = left;
        else if (clearOf)
            x = std::max(room.left(), std::min(*clearOf + kBesideGap, room.right() - size.width()));
        else
            x = room.left();
    }
    const int y =
        std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - size.height()));
    return {x, y};
}

QPoint centredIn(QSize frame, const QRect &room)
{
    const int x = room.left() + std::max(0, (room.width() - frame.width()) / 2);
    const int y = room.top() + std::max(0, (room.height() - frame.height()) / 2);
    return {x, y};
}

QSize roomBeside(const QRect &frame, const QRect &room, int clearOf, QSize decorations)
{
    // The +1 undoes the inclusive right(): with room right 1919 and clearOf 600, the free pixels
    // run from 608 to 1919, which is 1312 wide.
    const int right = room.right() - (clearOf + kBesideGap) + 1;
    const int left = frame.left() - kBesideGap - room.left();
    return {std::max(right, left) - decorations.width(), room.height() - decorations.height()};
}

} // namespace tavrenel::app
