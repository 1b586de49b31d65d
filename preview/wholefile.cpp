#include "preview/wholefile.h"

#include "preview/limits.h"

#include <QIODevice>

#include <algorithm>

namespace tavrenel::preview {

std::optional<QByteArray> readWholeFile(QIODevice &device, qint64 maxBytes)
{
    QByteArray bytes;
    for (;;) {
        // One byte past the cap tells a file of exactly maxBytes from a longer one.
        const qint64 room = maxBytes + 1 - bytes.size();
        if (room <= 0)
            return std::nullopt;
        const qint64 at = bytes.size();
        const qint64 piece = std::min(limits::kReadChunk, room);
        bytes.resize(at + piece);
        const qint64 got = device.read(bytes.data() + at, piece);
        if (got < 0)
            return std::nullopt;
        bytes.resize(at + got);
        if (got == 0)
            return bytes;
    }
}

} // namespace tavrenel::preview
