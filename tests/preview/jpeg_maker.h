#pragma once

#include <QByteArray>
#include <QImage>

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
};

// A photo-like picture with sharp colour edges, so that chroma upsampling
// matters at every column.
QImage samplePicture(int width, int height);

QByteArray encodeJpeg(const JpegForm &form);
QByteArray encodeJpeg(const JpegForm &form, const QImage &picture);

// Every pixel of the file, decoded by the library with the loader's settings
// (full size, JDCT_FLOAT, fancy upsampling, RGB) and no cropping, in RGB32.
QImage decodeWholeJpeg(const QByteArray &data);

} // namespace testpictures
