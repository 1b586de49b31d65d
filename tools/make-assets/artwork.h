#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

// The program's built-in pictures, drawn from code. Everything here is
// deterministic: the same build of Qt and libjpeg gives the same bytes, so
// the committed files in assets/ can be checked against a fresh run.
namespace tavrenel::artwork {

constexpr int kPatternCount = 4;

// The handset, front view, 193 x 450; its screen lies at (34, 72)-(161, 199).
QImage handsetPicture();

// The menu mock-up of pattern index 0..3 (128 x 128); white is see-through and
// only rows 4-16, 20-109 and 113-124 hold other colours.
QImage overlayPicture(int patternIndex);

// The default background picture offered at start-up.
QImage defaultBackground();

// Baseline JFIF JPEG with three components.
QByteArray encodeJpeg(const QImage &image, int quality);

// A bottom-up 8-bit, 256-entry-palette device-independent bitmap without
// file header: 40-byte information header, palette, pixel indices. Throws
// std::logic_error when the image has more than 256 colours.
QByteArray encodeDib8(const QImage &image);

struct AssetFile
{
    QString relativePath; // below assets/
    QByteArray bytes;
};

// Every generated file with its place under assets/.
std::vector<AssetFile> generateAssets();

} // namespace tavrenel::artwork
