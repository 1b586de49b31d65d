#pragma once

#include <QtGlobal>

#include <cstddef>

// Every limit the picture readers apply, in one place. They keep a small
// hostile file from costing more than about 2 s of processor time and 300 MB,
// while the largest pictures cameras and phones write still load.
namespace tavrenel::preview::limits {

// Pixels kept in a returned region (256 MiB of RGB32), and in a picture a
// reader must hold whole (an interlaced PNG, a run-length bitmap).
inline constexpr qint64 kMaxHeldPixels = qint64(1) << 26;

// Bytes read from a file at a time.
inline constexpr qint64 kReadChunk = 64 * 1024;

// JPEG: a progressive file, or one whose components come in separate scans,
// is entropy-decoded whole before its first row comes out: one coefficient
// buffer of 128 bytes per 8 x 8 block of every component. 200 MiB holds a
// 48-megapixel photo (8000 x 6000) with the usual 4:2:0 chroma (137 MiB) or
// 4:2:2 (183 MiB), the largest that cameras and phones write progressively.
inline constexpr qint64 kMaxJpegCoefficientBytes = qint64(200) << 20;
// Every other allocation of the JPEG decoder is a few rows; this bounds the sum.
inline constexpr long kMaxJpegDecoderMemory = long(kMaxJpegCoefficientBytes) + (64L << 20);
// Each scan of such a file runs over the whole coefficient buffer. Encoders
// write 1 to 4 scans for a sequential file and about 10 for a progressive one
// (optimising encoders stay below 20); more is refused, so that repeating a
// scan cannot keep the decoder busy.
inline constexpr int kMaxJpegScans = 100;

// PNG: rows wider than this are refused (libpng keeps three rows of the whole
// width, and 4 Mpixels of 16-bit RGBA are already 32 MiB each). libpng's own
// default is a million pixels.
inline constexpr qint64 kMaxPngWidth = qint64(1) << 22;
// The most image data inflated for one picture: a plain picture is inflated
// down to the last row of the area asked for, an interlaced one whole (its
// last pass brings every other row). A small file that declares more (a
// decompression bomb) is refused before any of it is read.
inline constexpr qint64 kMaxInflatedBytes = qint64(1) << 28;
// The longest chunk other than image data; a longer one refuses the file.
// The reader keeps only the palette, the transparency and the first colour
// profile (inflated once, after the rows); every other ancillary chunk
// (text, more profiles) is read through without being kept or inflated, and
// none is this long in a picture any encoder writes.
inline constexpr std::size_t kMaxChunkBytes = 16 << 20;

// The longest colour profile a picture may carry: JPEG's 255 markers hold a
// little less. A longer one is cut short (JPEG, TIFF, WebP), or kept as
// stored when it inflates to more (PNG); either way the colour conversion
// finds it damaged.
inline constexpr qint64 kMaxIccProfileBytes = 16 << 20;

// GIF: an interlaced frame comes in four passes, each over the whole frame,
// so most of it is decoded whatever the area; a larger one is refused, as a
// small file can declare a huge frame whose data compresses to almost
// nothing. 2^24 pixels (a 4096 x 4096 frame) decode in about 0.1 s.
inline constexpr qint64 kMaxInterlacedFramePixels = qint64(1) << 24;
// A plain frame is decoded row by row down to the last row the area uses,
// the rows above it included (LZW data is read from its start). Frame width
// times those rows may not pass this: a 1 MB file of the longest LZW strings
// (about 4091 pixels per 12-bit code) holds 2.7 Gpixels, 7 s of decoding;
// 2^26 pixels (an 8192 x 8192 frame, fitted) take 0.3 s.
inline constexpr qint64 kMaxFramePixels = qint64(1) << 26;

// WebP: the headers (and the metadata chunks that may come before the
// picture's own header) are collected up to this size.
inline constexpr qint64 kMaxWebpHeaderBytes = 16 << 20;
// The rows of a picture are decoded from its top down to the last one used,
// and come out of the decoder all at once when its data is very compressed (a
// flat picture, a small hostile file): the width times those rows is kept
// within this (256 MiB of rows at worst, about 0.3 s for a flat picture).
inline constexpr qint64 kMaxWebpDecodedPixels = qint64(1) << 26;
// The decoder holds a lossless picture, and the alpha plane of a lossy one,
// whole at 4 bytes a pixel, next to the rows it decodes: pictures larger than
// this (128 MiB) are refused.
inline constexpr qint64 kMaxWebpWholePixels = qint64(1) << 25;
// The data of a lossy picture is read and given to the decoder in pieces this
// small (the headers too), as the decoder decodes as far as its data goes,
// past the area's rows as well. A lossless decoder goes back up to 8 rows
// each time a piece ends inside one, so that its pieces are larger.
inline constexpr qint64 kWebpLossyPieceBytes = 8 << 10;
inline constexpr qint64 kWebpLosslessPieceBytes = qint64(1) << 20;

// TIFF: the most the library may allocate at once (a tag's values, the raw
// bytes of a strip it must copy), and the most the reader holds at once for
// the decoded strip or row of tiles it reads: a 48-Mpixel RGB picture stored
// as one strip still loads, while a small file that declares a huge strip is
// refused before it is decoded.
inline constexpr qint64 kMaxSingleAllocation = qint64(256) << 20;
// TIFF: the most picture pixels decoded for one area, counting every row and
// column of the strips or tiles read: a 48-Mpixel picture is still read whole
// (for an overview), while a small file whose strips compress a huge picture
// to almost nothing cannot keep the decoder busy.
inline constexpr qint64 kMaxTiffDecodedPixels = kMaxHeldPixels;

// HEIF: the file is held in memory while its boxes are read and its tiles
// decoded (a 48-megapixel photo is about 10 MB); a longer one is refused.
inline constexpr qint64 kMaxHeifFileBytes = qint64(128) << 20;
// The widest or tallest picture or tile libheif is let read.
inline constexpr int kMaxHeifSide = 1 << 16;
// A picture that is not a grid, or one with an alpha plane, is decoded whole:
// the decoder's planes, their conversion to RGB and the rows kept here cost
// about 11 bytes a pixel, and 2^24 pixels (a 16-megapixel photo) about 1 s.
inline constexpr qint64 kMaxHeifWholePixels = qint64(1) << 24;
// The tiles of a grid are decoded one at a time, the ones the area covers;
// their pixels together may not pass this (a small file may list the same
// tile many times over).
inline constexpr qint64 kMaxHeifDecodedPixels = qint64(1) << 25;
// AVIF and JPEG XL: their libraries decode a picture from memory, and whole
// whatever the area: a file longer than this is refused unread.
inline constexpr qint64 kMaxAvifFileBytes = qint64(256) << 20;
inline constexpr qint64 kMaxJxlFileBytes = qint64(256) << 20;
// AVIF: the AV1 decoder holds the picture's planes (luma, chroma, alpha;
// two bytes a sample above 8 bits; twice over when it adds film grain) while
// the area is converted from them a band at a time. Pictures over either cap
// are refused by the header's size, before anything is decoded; the decoder
// is told the pixel cap too, against AV1 data that disagrees with its
// header. A 48-megapixel 8-bit 4:2:0 photo (72 MB of planes) loads in about
// 0.2 s; a 10-bit one goes through a slower conversion (about 35 ns a pixel)
// and is refused over 33 megapixels, as are 8-bit pictures with alpha over 40.
inline constexpr qint64 kMaxAvifPixels = qint64(1) << 26;
inline constexpr qint64 kMaxAvifPlaneBytes = qint64(96) << 20;
// JPEG XL: the library holds the whole picture as it decodes it, in floating
// point, and more for each extra channel (alpha among them): about 28 bytes a
// pixel for a lossy picture with synthetic noise, 75 with alpha too. The
// pixels, each extra channel counting twice more (a picture with alpha three
// times its pixels), may not pass this cap: 8.4 megapixels without alpha, 2.8
// with it. Pictures over it are refused by the header, before any decoding.
inline constexpr qint64 kMaxJxlPixels = qint64(1) << 23;
// The colour profile handed on with the pixels.
inline constexpr qint64 kMaxJxlProfileBytes = 4 << 20;
// A project file (.tavrenel): a few hundred bytes of JSON in practice; a
// longer one is refused before it is parsed.
inline constexpr qint64 kMaxProjectFileBytes = qint64(1) << 20;

} // namespace tavrenel::preview::limits
