#pragma once

#include "handset/rgb565.h"
#include "preview/strips.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tavrenel::handset {

// A strip file holds one strip's rows of the packed screen: no header, rows
// from the top, pixels left to right, one little-endian RGB565 value each.
constexpr int kStripFileRowBytes = preview::kScreenSize * 2;
// The largest strip file read: every row of the screen.
constexpr int kMaxStripFileBytes = preview::kScreenSize * kStripFileRowBytes;

// "title" + N + ".ani" and the like, N being the zero-based pattern index.
QString stripFileName(preview::Strip strip, int patternIndex);

// One strip's rows of a packed screen, as its strip file holds them.
QByteArray stripBytes(const Rgb565Picture &screen, preview::Strip strip);

// Unpacks a strip file into a bitmap as wide as the screen and size /
// kStripFileRowBytes rows high (at most the screen's height), each value
// widened by rgbFromRgb565 (packing the result again gives back the same
// bytes). name is the file's path for the message when the size is not a
// whole number of rows. Throws tavrenel::Error.
QImage stripFileToBitmap(const QByteArray &bytes, const QString &name);

// Reads and unpacks a strip file: a regular file of at most
// kMaxStripFileBytes, of which one byte more is read at most. Throws
// tavrenel::Error.
QImage readStripFile(const QString &path);

} // namespace tavrenel::handset
