#pragma once

#include "preview/region.h"

#include <QByteArrayView>
#include <QString>

#include <span>

class QIODevice;

// The picture formats the programs read: one table that the loader, the drop
// check and the open dialog's filter all read.
namespace tavrenel::preview {

enum class PictureKind { Unknown, Jpeg, Bitmap, Png, Gif, Webp, Tiff, Heif, Avif, Jxl };

// Reads the area `choose` asks for, once the header is read, from the
// picture that starts at the device's current position. Throws
// tavrenel::Error with the user's message: "JPEG error #%d" with the
// library's message number, "Bitmap image is not valid", "PNG image is not
// valid" and so on. Transparent pixels are drawn over white and 16-bit
// samples rounded to 8 bits.
using PictureReader = PictureRegion (*)(QIODevice &device, const AreaChooser &choose);

// One entry of the open dialog's filter: its name (English, translated by
// the window that shows it) and its patterns.
struct FilterEntry
{
    const char *name;
    const char *patterns; // "*.tif;*.tiff"
};

struct PictureFormat
{
    PictureKind kind;
    // Every extension the format is known by, without the dot, compared
    // without regard to case.
    std::span<const char *const> extensions;
    // The format's own entries in the open dialog; extensions that none of
    // them names are reached through "All".
    std::span<const FilterEntry> filter;
    PictureReader read;
};

std::span<const PictureFormat> pictureFormats();

// What follows the last dot of the file's name, as typed.
QString pictureExtension(const QString &path);
// The format a file's extension picks, or nullptr.
const PictureFormat *pictureFormat(const QString &path);
// Its kind, or Unknown.
PictureKind pictureKind(const QString &path);

// The open dialog's filter, "name (patterns)|patterns|…": first "All" with
// every extension (the entries' patterns in order, then the others), then
// each format's own entries, then the `extra` entries (kinds of file that
// other layers open like a picture, whose patterns "All" takes in too).
// `shownName` translates the names.
QString pictureFilter(const std::function<QString(const char *)> &shownName,
                      std::span<const FilterEntry> extra = {});

// The reader of a kind, over bytes in memory (built-in pictures, tests,
// fuzzers): the same reader the files go through.
PictureRegion decodePicture(PictureKind kind, QByteArrayView bytes, const AreaChooser &choose);

} // namespace tavrenel::preview
