#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tavrenel::preview {

// The pictures compiled into the programs (see assets/): the handset "D100"
// and the overlay patterns "S1" to "S4". They are found only in programs
// that link the tavrenel_assets library.

// The bytes of a built-in picture, its name matched without regard to case.
// Throws Error "Resource <name> not found".
QByteArray builtInResource(const QString &name);

// The resource name of the overlay for a zero-based pattern index: "S1" for 0.
QString overlayResourceName(int patternIndex);

// The overlay of a pattern, decoded afresh on every call (the editor keeps
// the selected pattern's overlay between redraws). Throws Error when it is
// missing.
QImage overlayPattern(int patternIndex);

// Decodes a built-in JPEG picture whole. A missing resource yields an empty
// image and no error, so a build without its artwork still starts; a JPEG
// that fails to decode throws Error.
QImage LoadJPEGFromRes(const QString &name);

} // namespace tavrenel::preview
