#pragma once

#include "pictures/common.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// JPEG files made in the test itself with the library's compressor, and a
// plain whole-picture decode to compare the loader against.
namespace testpictures {

struct JpegForm
{
    int width = 0;
    int height = 0;
    // Sampling factors of the luminance component; chroma stays at 1 x 1.
    int hSampling = 2;
    int vSampling = 2;
    bool grayscale = false;
    bool cmyk = false; // four components, every sample the red channel
    bool progressive = false;
    int restartRows = 0; // restart marker every this many MCU rows, 0 for none
    int quality = 90;
    // An ICC profile written with the library's own call (APP2 markers of at
    // most 65519 bytes each); empty for none.
    QByteArray iccProfile = {};
};

// A file built by hand whose header promises far more work than its few
// bytes hold: the entropy data is a few zero bytes, which the decoder
// stretches over the whole picture. Quantisation and Huffman tables of one
// entry; component 1 sampled 2 x 2 in colour.
struct HostileJpegForm
{
    int width = 0;
    int height = 0;
    int components = 1; // 1 (greyscale) or 3
    bool progressive = true;
    // Sequential only: one scan per component, so that the decoder must hold
    // every coefficient before the first row.
    bool scanPerComponent = false;
    // Progressive only: DC refinement scans of component 1 after the first
    // scan, each no more than its 10-byte header.
    int refinementScans = 0;
};

QByteArray hostileJpeg(const HostileJpegForm &form);

// A photo-like picture with sharp colour edges, so that chroma upsampling
// matters at every column.
QImage samplePicture(int width, int height);

QByteArray encodeJpeg(const JpegForm &form);
QByteArray encodeJpeg(const JpegForm &form, const QImage &picture);
// The same compression straight into a file, row by row from a pixel
// function, so that even a 48-megapixel picture never sits whole in memory;
// false when the file cannot be written.
bool writeJpeg(const QString &path, const JpegForm &form, PixelFunction pixel);

// Every pixel of the file, decoded by the library with the loader's settings
// (full size, JDCT_FLOAT, fancy upsampling, RGB) and no cropping, in RGB32.
QImage decodeWholeJpeg(const QByteArray &data);

} // namespace testpictures
