#pragma once

#include <QByteArrayView>

namespace tavrenel::preview {

// The orientation tag (1 ... 8) of an APP1 marker's data ("Exif", two zero
// bytes, then a TIFF header and its first directory), or 0 when the data
// carries none or is malformed. Reads only inside `app1`.
int exifOrientation(QByteArrayView app1);

// The clockwise turn that shows a picture of this orientation upright.
// The mirrored orientations get the turn that puts the picture's top at the
// top, leaving it mirrored left to right: 2 -> 0, 4 -> 180, 5 -> 90, 7 -> 270.
int turnForOrientation(int orientation);

} // namespace tavrenel::preview
