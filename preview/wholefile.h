#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

class QIODevice;

namespace tavrenel::preview {

// The rest of the device, for the readers whose libraries decode a picture
// from memory only (AVIF, JPEG XL); nothing when it holds more than
// `maxBytes` or cannot be read. It is read in pieces, so that a file larger
// than the cap is refused without being held.
std::optional<QByteArray> readWholeFile(QIODevice &device, qint64 maxBytes);

} // namespace tavrenel::preview
