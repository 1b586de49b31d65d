#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tavrenel::exporting {

// Strip files are 128 pixels wide: one row is 256 bytes.
constexpr int kStripFileRowBytes = 256;
// The largest strip file read: 128 rows, the whole screen.
constexpr int kMaxStripFileBytes = 128 * kStripFileRowBytes;

// Unpacks a strip file into a bitmap 128 pixels wide and size / 256 rows
// high (at most 128), each value widened by rgbFromRgb565 (packing the result
// again gives back the same bytes). name is the file's path for the message
// when the size is not a whole number of rows. Throws tavrenel::Error.
QImage stripFileToBitmap(const QByteArray &bytes, const QString &name);

// Reads and unpacks a strip file: a regular file of at most
// kMaxStripFileBytes, of which one byte more is read at most. Throws
// tavrenel::Error.
QImage readStripFile(const QString &path);

} // namespace tavrenel::exporting
