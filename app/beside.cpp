#include "app/beside.h"

#include <algorithm>

namespace tavrenel::app {

QPoint placeBeside(QSize size, const QRect &frame, const QRect &room, std::optional<int> clearOf)
{
    int x = frame.right() + kBesideGap;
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

} // namespace tavrenel::app
