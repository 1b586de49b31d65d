#pragma once

#include "base/error.h"
#include "preview/placement.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

#include <climits>

namespace tavrenel::preview {

// A decoded picture: its whole size, but only the pixels of the area asked for.
struct Picture
{
    QSize size;    // the whole picture's width and height
    QImage pixels; // its top-left min(width, area) x min(height, area) pixels, in kBitmapFormat
};

// The editor uses only the top-left 128 x 128 pixels of a picture.
inline constexpr QSize kUsedArea{128, 128};
// An area that covers any picture: decode it whole.
inline constexpr QSize kWholePicture{INT_MAX, INT_MAX};

// The decoder a file's extension picks. The extension is what follows the last
// dot of the file's name, as typed, compared without regard to case: ".jpg",
// ".jpeg", ".jpe" and ".jfif" for JPEG, ".bmp" and ".dib" for Windows bitmaps,
// ".png", ".gif", ".webp", ".tif" and ".tiff"; anything else is Unknown.
// The one place the rule is written: loading and dropping both use it.
enum class PictureKind { Unknown, Jpeg, Bitmap, Png, Gif, Webp, Tiff };
QString pictureExtension(const QString &path);
PictureKind pictureKind(const QString &path);

// Loads a picture file; pictureKind picks the decoder.
// Only the rows and columns of kUsedArea are decoded, and the file is read
// piece by piece, so time and memory do not grow with the picture.
// Throws tavrenel::Error with the user's message.
Picture loadPicture(const QString &path);
// The same with another area: kWholePicture for the whole picture.
Picture loadPicture(const QString &path, QSize area);

// In-memory decoding (built-in pictures, tests, fuzzing). `area` (at least
// 1 x 1) bounds what is decoded from the top-left; kWholePicture decodes
// everything, up to 64 Mpixels. Throw tavrenel::Error like loadPicture:
// "JPEG error #%d" with the library's message number, or "Bitmap image is not
// valid", "PNG image is not valid" and so on. Transparent pixels are drawn
// over white and 16-bit samples rounded to 8 bits.
Picture decodeJpeg(QByteArrayView data, QSize area = kUsedArea);
// A .bmp file, starting with its "BM" file header.
Picture decodeBitmap(QByteArrayView data, QSize area = kUsedArea);
// A device-independent bitmap without file header (an information header,
// its masks and palette, then the pixels), decoded whole.
QImage decodeDib(QByteArrayView data);
Picture decodePng(QByteArrayView data, QSize area = kUsedArea);
// The first frame, on the whole canvas.
Picture decodeGif(QByteArrayView data, QSize area = kUsedArea);
// A still picture, lossy or lossless.
Picture decodeWebp(QByteArrayView data, QSize area = kUsedArea);
// The first page.
Picture decodeTiff(QByteArrayView data, QSize area = kUsedArea);

// Loads the part of a picture file that `choose` asks for, by the same
// extensions, decoders and messages as loadPicture. JPEG and uncompressed
// bitmaps decode only that part, reduced while they read; other forms are
// decoded whole (up to 64 Mpixels) and then cut and reduced.
PictureRegion loadPictureRegion(const QString &path, const AreaChooser &choose);

// The generic route for a form without a reduced or cropped decoder: the
// picture decoded whole (up to 64 Mpixels), then cut and reduced to what
// `choose` asks for.
PictureRegion regionFromWhole(const Picture &whole, const AreaChooser &choose);

// A placement that does not suit the picture (see placementProblem).
class PlacementError : public Error
{
public:
    using Error::Error;
};

// The placement to use for a picture, chosen once its header is read.
using PlacementChooser = std::function<Placement(const PictureInfo &)>;

// A picture placed on the 128 x 128 screen.
struct PlacedPicture
{
    PictureInfo info;
    Placement placement;
    QImage screen; // 128 x 128, kBitmapFormat
};

// Loads and places a picture. The default placement gives exactly the
// screen of usedArea(loadPicture(path).pixels). Throws PlacementError for a
// placement that does not suit the picture, Error when it cannot be loaded.
PlacedPicture loadPlaced(const QString &path, const PlacementChooser &choose);
PlacedPicture loadPlaced(const QString &path, const Placement &placement = {});

// The whole picture at a reduced size, for showing it: reduced by 2, 4 or 8
// while still at least `bounds` large in one direction (see overviewArea).
PictureRegion loadOverview(const QString &path, QSize bounds);

} // namespace tavrenel::preview
