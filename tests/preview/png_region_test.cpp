#include "base/bitmap.h"
#include "base/error.h"
#include "preview/formats.h"
#include "preview/limits.h"
#include "preview/picture.h"

#include "pictures/pixels.h"
#include "pictures/png_maker.h"
#include "support/cases.h"
#include "support/files.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

using namespace tavrenel;
using namespace tavrenel::preview;
using testpictures::PngForm;

namespace {

// --- PNG files put together chunk by chunk, where the layout of the image
// data matters to the test.

QByteArray bigEndian32(std::uint32_t v)
{
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()));
    return bigEndian32(std::uint32_t(data.size())) + typed + bigEndian32(std::uint32_t(crc));
}

// The signature and the header chunk.
QByteArray pngStart(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                    bool interlaced)
{
    QByteArray header = bigEndian32(width) + bigEndian32(height);
    header += char(bitDepth);
    header += char(colourType);
    header += char(0); // deflate
    header += char(0); // adaptive filtering
    header += char(interlaced ? 1 : 0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header);
}

// Deflates `count` bytes of `in` into `out`, flushing as asked.
void deflateInto(z_stream &z, const Bytef *in, qint64 count, int flush, QByteArray &out)
{
    z.next_in = const_cast<Bytef *>(in);
    z.avail_in = uInt(count);
    Bytef buffer[16384];
    do {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        deflate(&z, flush);
        out.append(reinterpret_cast<const char *>(buffer), qsizetype(sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
}

// A zlib stream of `count` zero bytes, made in milliseconds even for 256 MiB:
// after a full flush the compressor starts afresh, so every further megabyte
// of zeros compresses to the same bytes, which are repeated.
QByteArray zeroStream(qint64 count)
{
    constexpr qint64 kPiece = qint64(1) << 20;
    const std::vector<Bytef> zeros(std::size_t(kPiece), 0);
    z_stream z{};
    deflateInit(&z, 9);
    QByteArray stream;
    qint64 left = count;
    deflateInto(z, zeros.data(), std::min(left, kPiece), Z_FULL_FLUSH, stream);
    left -= std::min(left, kPiece);
    if (left >= kPiece) {
        QByteArray piece;
        deflateInto(z, zeros.data(), kPiece, Z_FULL_FLUSH, piece);
        QByteArray again;
        deflateInto(z, zeros.data(), kPiece, Z_FULL_FLUSH, again);
        EXPECT_EQ(piece, again) << "zlib compresses equal pieces differently";
        for (; left >= kPiece; left -= kPiece)
            stream += piece;
    }
    deflateInto(z, zeros.data(), left, Z_FINISH, stream);
    deflateEnd(&z);
    // zlib's trailer holds the Adler-32 of what it compressed; that of
    // `count` zeros is 1 in its low half and count mod 65521 in its high half.
    stream.chop(4);
    return stream + bigEndian32(std::uint32_t(count % 65521) << 16 | 1);
}

// A picture whose samples are all 0 (black), every row filtered with None,
// its image data deflated into IDAT chunks of 1 MiB at most.
QByteArray blackPng(std::uint32_t width, std::uint32_t height, int bitDepth, bool interlaced,
                    qint64 inflatedBytes)
{
    const QByteArray stream = zeroStream(inflatedBytes);
    QByteArray file = pngStart(width, height, bitDepth, 0, interlaced);
    for (qsizetype at = 0; at < stream.size(); at += 1 << 20)
        file += chunk("IDAT", stream.mid(at, 1 << 20));
    return file + chunk("IEND", {});
}

// A plain 8-bit grey or RGB picture of the maker's samples, each row
// deflated on its own into its own IDAT chunk; the file ends after the chunk
// of row `rowsKept - 1`. The last row ends the stream. (The maker's encoder
// keeps to libpng's default limit of a million pixels a row.)
QByteArray rowPerChunkPng(const PngForm &form, int rowsKept)
{
    const int channels = form.colourType == 0 ? 1 : 3;
    QByteArray file =
        pngStart(std::uint32_t(form.width), std::uint32_t(form.height), 8, form.colourType, false);
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    std::vector<Bytef> row(1 + std::size_t(channels) * std::size_t(form.width));
    for (int y = 0; y < rowsKept; ++y) {
        row[0] = 0; // filter: None
        for (int x = 0; x < form.width; ++x)
            for (int c = 0; c < channels; ++c)
                row[1 + std::size_t(channels) * std::size_t(x) + std::size_t(c)] =
                    Bytef(testpictures::pngSample(form, x, y, c));
        QByteArray data;
        deflateInto(z, row.data(), qint64(row.size()),
                    y == form.height - 1 ? Z_FINISH : Z_SYNC_FLUSH, data);
        file += chunk("IDAT", data);
    }
    deflateEnd(&z);
    return file;
}

// An ancillary chunk of `length` bytes put before the image data.
QByteArray withChunkBeforeImageData(QByteArray bytes, qint64 length)
{
    const qsizetype at = bytes.indexOf("IDAT") - 4;
    bytes.insert(at, chunk("tvEd", QByteArray(qsizetype(length), 'x')));
    return bytes;
}

// --- Expected results.

QString messageOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const Error &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

PictureRegion readRegion(const QByteArray &bytes, const DecodeArea &area)
{
    return decodePicture(PictureKind::Png, bytes, [&](const PictureInfo &) { return area; });
}

// The region a reader must give: the known pixels of the whole picture, cut
// and averaged by the definition of a region.
PictureRegion expectedRegion(const PngForm &form, const DecodeArea &area)
{
    const QImage whole = testpictures::expectedPngPixels(form);
    return regionOf(whole, {whole.size(), 0}, area);
}

void expectSameRegion(const PictureRegion &actual, const PictureRegion &expected)
{
    EXPECT_EQ(actual.info.size, expected.info.size);
    EXPECT_EQ(actual.reduction, expected.reduction);
    EXPECT_EQ(actual.origin, expected.origin);
    EXPECT_TRUE(testpictures::samePixels(actual.pixels, expected.pixels, expected.pixels.size()));
}

// --- Areas of every layout against the whole picture's pixels.

struct RegionCase
{
    std::string desc;
    PngForm form;
    DecodeArea area;
};

class PngRegions : public ::testing::TestWithParam<RegionCase>
{
};

TEST_P(PngRegions, SameAsTheWholePictureCut)
{
    const RegionCase &c = GetParam();
    const QByteArray bytes = testpictures::encodePng(c.form);
    const PictureRegion region = readRegion(bytes, c.area);
    expectSameRegion(region, expectedRegion(c.form, c.area));
    // The same as the reader's own whole picture, cut afterwards.
    const PictureRegion whole = readRegion(bytes, {1, QRect(0, 0, c.form.width, c.form.height)});
    expectSameRegion(region, regionOf(whole.pixels, whole.info, c.area));
}

// Every layout with every area: the pictures are 203 x 157 or 157 x 203, so
// that reduced areas end in part blocks at the right and bottom edges.
std::vector<RegionCase> regionCases()
{
    const std::pair<const char *, PngForm> forms[] = {
        {"rgb8", {.width = 203, .height = 157}},
        {"rgb16", {.width = 203, .height = 157, .bitDepth = 16}},
        {"rgb8_transparent_colour", {.width = 203, .height = 157, .transparent = 1}},
        {"rgba16_interlaced",
         {.width = 203, .height = 157, .colourType = 6, .bitDepth = 16, .interlaced = true}},
        {"palette4_transparent",
         {.width = 203, .height = 157, .colourType = 3, .bitDepth = 4, .transparent = 11}},
        {"palette8_transparent_interlaced",
         {.width = 203,
          .height = 157,
          .colourType = 3,
          .interlaced = true,
          .paletteSize = 200,
          .transparent = 150}},
        {"grey_alpha8", {.width = 157, .height = 203, .colourType = 4}},
        {"grey_alpha16_interlaced",
         {.width = 157, .height = 203, .colourType = 4, .bitDepth = 16, .interlaced = true}},
        {"grey1_interlaced",
         {.width = 203, .height = 157, .colourType = 0, .bitDepth = 1, .interlaced = true}},
        {"grey16", {.width = 203, .height = 157, .colourType = 0, .bitDepth = 16}},
    };
    const std::pair<const char *, DecodeArea> areas[] = {
        {"used_area", {1, QRect(0, 0, 128, 128)}},
        {"whole", {1, QRect(0, 0, 300, 300)}},
        {"odd_rect_past_the_corner", {1, QRect(75, 29, 300, 300)}},
        {"odd_rect_inside", {1, QRect(13, 7, 61, 33)}},
        {"halved_top_left", {2, QRect(0, 0, 64, 64)}},
        {"halved_odd_rect_past_the_corner", {2, QRect(37, 41, 200, 200)}},
        {"quarter_odd_rect_inside", {4, QRect(3, 5, 17, 11)}},
        {"quarter_to_the_right_edge", {4, QRect(13, 11, 100, 7)}},
        {"eighth_whole", {8, QRect(0, 0, 26, 26)}},
        {"eighth_last_part_block", {8, QRect(19, 19, 1, 7)}},
    };
    std::vector<RegionCase> cases;
    for (const auto &[formName, form] : forms)
        for (const auto &[areaName, area] : areas)
            cases.push_back({std::string(formName) + "_" + areaName, form, area});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, PngRegions, ::testing::ValuesIn(regionCases()),
                         tavrenel::testing::caseName);

// A palette index past the palette is an error where the area reads it, and
// only there.
TEST(PngRegion, IndexPastThePaletteMattersOnlyInTheArea)
{
    // Indices run up to 15 over 5 entries: nearly every pixel is bad.
    const QByteArray bytes = testpictures::encodePng({.width = 30,
                                                      .height = 30,
                                                      .colourType = 3,
                                                      .bitDepth = 4,
                                                      .paletteSize = 5,
                                                      .indexLimit = 16});
    EXPECT_EQ(messageOf([&] {
                  readRegion(bytes, {1, QRect(0, 0, 30, 30)});
              }),
              "PNG image is not valid");
    EXPECT_EQ(messageOf([&] {
                  readRegion(bytes, {2, QRect(3, 3, 5, 5)});
              }),
              "PNG image is not valid");
    // An empty area reads no pixels at all.
    EXPECT_EQ(readRegion(bytes, {1, QRect(40, 40, 5, 5)}).pixels.size(), QSize(0, 0));
}

// --- A plain picture is inflated down to the area's last row and no
// further: with every row in its own chunk, the file may end right after the
// last row the area needs, but not a row earlier.

struct CutCase
{
    const char *desc;
    DecodeArea area;
    int endRow; // one past the area's last picture row
};

class PngCutAfterTheArea : public ::testing::TestWithParam<CutCase>
{
};

const PngForm kCutForm{.width = 200, .height = 300};

TEST_P(PngCutAfterTheArea, LoadsAndNotARowEarlier)
{
    const CutCase &c = GetParam();
    expectSameRegion(readRegion(rowPerChunkPng(kCutForm, c.endRow), c.area),
                     expectedRegion(kCutForm, c.area));
    EXPECT_EQ(messageOf([&] { readRegion(rowPerChunkPng(kCutForm, c.endRow - 1), c.area); }),
              "PNG image is not valid");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PngCutAfterTheArea,
    ::testing::Values(CutCase{"used_area", {1, QRect(0, 0, 128, 128)}, 128},
                      CutCase{"first_row", {1, QRect(5, 0, 10, 1)}, 1},
                      CutCase{"odd_rect", {1, QRect(150, 31, 100, 17)}, 48},
                      CutCase{"halved", {2, QRect(10, 20, 30, 40)}, 120},
                      CutCase{"eighth", {8, QRect(3, 2, 4, 3)}, 40},
                      // The last row ends the stream: nothing after it is read.
                      CutCase{"quarter_to_the_bottom", {4, QRect(40, 70, 20, 20)}, 300}),
    tavrenel::testing::caseName);

// --- Every cap, through the programs' route: a file in a folder, placed.

QImage screenOf(const QImage &pixels, QPoint at = {})
{
    QImage screen = whiteBitmap(QSize(128, 128));
    QPainter painter(&screen);
    painter.drawImage(at, pixels);
    return screen;
}

QImage black(int width, int height)
{
    QImage pixels(width, height, kBitmapFormat);
    pixels.fill(qRgb(0, 0, 0));
    return pixels;
}

struct CapCase
{
    const char *desc;
    std::function<QByteArray()> file;
    Placement placement;
    // The screen it gives; a null image where the file is refused.
    std::function<QImage()> screen;
};

class PngCaps : public ::testing::TestWithParam<CapCase>
{
};

TEST_P(PngCaps, HoldThroughTheProgramsRoute)
{
    const CapCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    tavrenel::testing::writeFile(path, c.file());
    const QImage expected = c.screen();
    if (expected.isNull()) {
        EXPECT_EQ(messageOf([&] { loadPlaced(path, c.placement); }), "PNG image is not valid");
        return;
    }
    PlacedPicture placed;
    ASSERT_NO_THROW(placed = loadPlaced(path, c.placement));
    EXPECT_TRUE(testpictures::samePixels(placed.screen, expected, QSize(128, 128)));
}

constexpr std::uint32_t kWidthCap = std::uint32_t(limits::kMaxPngWidth); // 4194304
const PngForm kWidest{.width = int(kWidthCap), .height = 2, .colourType = 0};
const PngForm kSmall{.width = 40, .height = 30};

// Grey 8-bit rows of kMaxPngWidth pixels inflate to 4194305 bytes each: 63
// of them (264241215 bytes) stay within kMaxInflatedBytes (268435456), 64
// (268435520) do not.
QByteArray widestBlack64Rows()
{
    return blackPng(kWidthCap, 64, 8, false, qint64(64) * (kWidthCap + 1));
}

// Interlaced grey 8-bit, 2097152 pixels wide: 128 rows inflate to 268435696
// bytes over the seven passes, 127 rows (one row of the last pass fewer) to
// 266338543.
constexpr std::uint32_t kInterlacedWidth = 2097152;
constexpr qint64 kInterlaced128Rows = 268435696;
constexpr qint64 kInterlaced127Rows = 266338543;

// Interlaced grey 1-bit, 16384 x 8194: 16796677 bytes inflated. Below 1:1 the
// area's even rows are held: 4097 rows of 16384 pixels, 16384 over
// kMaxHeldPixels (2^26).
QByteArray tallInterlacedBlack()
{
    return blackPng(16384, 8194, 1, true, 16796677);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PngCaps,
    ::testing::Values(
        CapCase{"width_at_the_cap_loads", [] { return rowPerChunkPng(kWidest, 2); }, Placement{},
                [] { return screenOf(testpictures::expectedPngPixels(kWidest)); }},
        CapCase{"width_one_over_the_cap_refused",
                [] {
                    PngForm wider = kWidest;
                    wider.width += 1;
                    return rowPerChunkPng(wider, 2);
                },
                Placement{}, [] { return QImage(); }},
        CapCase{"plain_rows_inflated_over_the_cap_refused", widestBlack64Rows, Placement{},
                [] { return QImage(); }},
        // The same file with only its first 63 rows on the screen.
        CapCase{"plain_rows_inflated_within_the_cap_load", widestBlack64Rows,
                Placement{0, 1, QPointF(0, -65)},
                [] { return screenOf(black(128, 63), QPoint(0, 65)); }},
        CapCase{"interlaced_inflated_over_the_cap_refused",
                [] { return blackPng(kInterlacedWidth, 128, 8, true, kInterlaced128Rows); },
                Placement{}, [] { return QImage(); }},
        CapCase{"interlaced_inflated_within_the_cap_loads",
                [] { return blackPng(kInterlacedWidth, 127, 8, true, kInterlaced127Rows); },
                Placement{}, [] { return screenOf(black(128, 127)); }},
        CapCase{"interlaced_held_rows_over_the_cap_refused", tallInterlacedBlack,
                fitPlacement(QSize(16384, 8194), 0), [] { return QImage(); }},
        // The same file: only the area's rows and columns are held.
        CapCase{"interlaced_held_rows_of_a_part_load", tallInterlacedBlack,
                Placement{0, 0.125, QPointF(0, 0)}, [] { return black(128, 128); }},
        CapCase{"chunk_at_the_cap_loads",
                [] {
                    return withChunkBeforeImageData(testpictures::encodePng(kSmall),
                                                    qint64(limits::kMaxChunkBytes));
                },
                Placement{}, [] { return screenOf(testpictures::expectedPngPixels(kSmall)); }},
        CapCase{"chunk_one_byte_over_the_cap_refused",
                [] {
                    return withChunkBeforeImageData(testpictures::encodePng(kSmall),
                                                    qint64(limits::kMaxChunkBytes) + 1);
                },
                Placement{}, [] { return QImage(); }}),
    tavrenel::testing::caseName);

} // namespace
