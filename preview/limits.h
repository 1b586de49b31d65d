#pragma once

#include <QtGlobal>

#include <cstddef>

// Every limit the picture readers apply, in one place. They keep a small
// hostile file from costing more than about 2 s of processor time and 300 MB,
// while the largest pictures cameras and phones write still load.
namespace tavrenel::preview::limits {

// Pixels kept in a returned region (256 MiB of RGB32), and in a picture a
// reader must hold whole (an interlaced PNG, a lossless WebP, a run-length
// bitmap).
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
// width, and 4 Mpixels of 16-bit RGBA are already 32 MiB each).
inline constexpr qint64 kMaxPngWidth = qint64(1) << 22;
// The most image data inflated for one picture: an interlaced picture is
// inflated whole, a plain one down to the last row used; a small file that
// declares more (a decompression bomb) is refused before any of it is read.
inline constexpr qint64 kMaxInflatedBytes = qint64(1) << 28;
// Ancillary chunks (text, colour profiles) are kept in memory while read.
inline constexpr std::size_t kMaxChunkBytes = 16 << 20;

// GIF: an interlaced frame is read whole; a larger one is refused, as a small
// file can declare a huge frame whose data compresses to almost nothing.
inline constexpr qint64 kMaxInterlacedFramePixels = qint64(1) << 24;
// The rows of a plain frame are decoded down to the last one used; a frame
// larger than this is refused, for the same reason.
inline constexpr qint64 kMaxFramePixels = kMaxHeldPixels;

// WebP: the headers (and the metadata chunks that may come before the
// picture's own header) are collected up to this size.
inline constexpr qint64 kMaxWebpHeaderBytes = 16 << 20;
// A WebP file is decoded from memory; larger files are refused.
inline constexpr qint64 kMaxWebpFileBytes = qint64(256) << 20;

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

} // namespace tavrenel::preview::limits
