#include "base/error.h"
#include "preview/formats.h"
#include "preview/limits.h"
#include "preview/picture.h"
#include "preview/webp.h"

#include "pictures/formats_maker.h"
#include "pictures/pixels.h"
#include "support/cases.h"
#include "support/files.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <webp/decode.h>
#include <webp/encode.h>

using namespace tavrenel;
using namespace tavrenel::preview;
using namespace tavrenel::testing;
using testpictures::WebpForm;

namespace {

// ---------------------------------------------------------------------------
// Pictures

// The form's source picture encoded with the encoder's settings as `configure`
// sets them.
template <typename Configure> QByteArray encodeWith(const WebpForm &form, Configure configure)
{
    const QImage source = testpictures::webpSource(form);
    WebPConfig config;
    EXPECT_TRUE(WebPConfigInit(&config));
    WebPPicture picture;
    EXPECT_TRUE(WebPPictureInit(&picture));
    configure(config, picture);
    picture.width = form.width;
    picture.height = form.height;
    EXPECT_TRUE(WebPPictureImportRGBA(&picture, source.constBits(), int(source.bytesPerLine())));
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    EXPECT_TRUE(WebPEncode(&config, &picture));
    QByteArray bytes(reinterpret_cast<const char *>(writer.mem), qsizetype(writer.size));
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
    return bytes;
}

// A lossy picture whose loop filter is the simple one, which the decoder
// skips above and left of a crop (the strong one, encodeWebp's, it never skips).
QByteArray encodeSimpleFilter(const WebpForm &form)
{
    return encodeWith(form, [](WebPConfig &config, WebPPicture &) {
        config.quality = 80;
        config.filter_type = 0;
        config.filter_strength = 60;
    });
}

// A lossless picture, encoded as fast as the encoder goes (and so larger:
// its data comes to the decoder in more pieces).
QByteArray encodeFastLossless(const WebpForm &form)
{
    return encodeWith(form, [](WebPConfig &config, WebPPicture &picture) {
        config.lossless = 1;
        config.method = 0;
        config.quality = 0;
        picture.use_argb = 1;
    });
}

// Bits written from the lowest of each byte on, as a lossless stream has them.
class BitWriter
{
public:
    void put(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i, ++m_bits) {
            if (m_bits % 8 == 0)
                m_bytes.append('\0');
            if ((value >> i) & 1)
                m_bytes[m_bytes.size() - 1] = char(m_bytes.back() | (1 << (m_bits % 8)));
        }
    }
    QByteArray bytes() const { return m_bytes + QByteArray(8, '\0'); }

private:
    QByteArray m_bytes;
    int m_bits = 0;
};

// A lossless image stream of one colour, whatever its size: no transform, no
// colour cache, and five prefix codes of a single symbol each, so that every
// pixel takes no bits at all (a picture of any size in a few bytes).
void putSolidStream(BitWriter &bits, int alpha, int red, int green, int blue)
{
    bits.put(0, 1); // no transform
    bits.put(0, 1); // no colour cache
    bits.put(0, 1); // no meta prefix codes
    for (const int symbol : {green, red, blue, alpha}) {
        bits.put(1, 1); // a simple code
        bits.put(0, 1); // of one symbol
        bits.put(1, 1); // written in 8 bits
        bits.put(std::uint32_t(symbol), 8);
    }
    bits.put(1, 1); // the distance code: simple, one symbol, written in 1 bit: 0
    bits.put(0, 1);
    bits.put(0, 1);
    bits.put(0, 1);
}

QByteArray chunk(const char *tag, const QByteArray &payload)
{
    QByteArray bytes(tag, 4);
    for (int i = 0; i < 4; ++i)
        bytes.append(char(std::uint32_t(payload.size()) >> (8 * i)));
    bytes.append(payload);
    if (payload.size() % 2)
        bytes.append('\0');
    return bytes;
}

QByteArray riff(const QByteArray &chunks)
{
    return chunk("RIFF", "WEBP" + chunks);
}

// A lossless picture of one opaque colour.
QByteArray solidLossless(int width, int height, QRgb colour)
{
    BitWriter bits;
    bits.put(0x2f, 8);
    bits.put(std::uint32_t(width - 1), 14);
    bits.put(std::uint32_t(height - 1), 14);
    bits.put(0, 1); // no alpha
    bits.put(0, 3); // version 0
    putSolidStream(bits, 255, qRed(colour), qGreen(colour), qBlue(colour));
    return riff(chunk("VP8L", bits.bytes()));
}

// The extended header: the canvas size and whether there is alpha.
QByteArray extendedHeader(QSize canvas, bool alpha)
{
    QByteArray payload(10, '\0');
    payload[0] = char(alpha ? 0x10 : 0);
    for (int i = 0; i < 3; ++i) {
        payload[4 + i] = char((canvas.width() - 1) >> (8 * i));
        payload[7 + i] = char((canvas.height() - 1) >> (8 * i));
    }
    return chunk("VP8X", payload);
}

// The chunks of a simple file, after the RIFF header.
QByteArray imageChunks(const QByteArray &file)
{
    return file.mid(12);
}

// A flat lossy picture, encoded as fast as the encoder goes.
QByteArray flatLossy(int width, int height)
{
    WebPConfig config;
    EXPECT_TRUE(WebPConfigInit(&config));
    config.method = 0;
    config.quality = 50;
    config.segments = 1;
    config.sns_strength = 0;
    config.filter_strength = 0;
    config.autofilter = 0;
    WebPPicture picture;
    EXPECT_TRUE(WebPPictureInit(&picture));
    picture.width = width;
    picture.height = height;
    EXPECT_TRUE(WebPPictureAlloc(&picture));
    std::memset(picture.y, 120, std::size_t(picture.y_stride) * std::size_t(height));
    std::memset(picture.u, 100, std::size_t(picture.uv_stride) * std::size_t((height + 1) / 2));
    std::memset(picture.v, 150, std::size_t(picture.uv_stride) * std::size_t((height + 1) / 2));
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    EXPECT_TRUE(WebPEncode(&config, &picture));
    QByteArray bytes(reinterpret_cast<const char *>(writer.mem), qsizetype(writer.size));
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
    return bytes;
}

// The widest lossy picture, one row taller than kMaxWebpDecodedPixels
// allows decoding down to its last row.
constexpr QSize kTallest(16383, 4097);

const QByteArray &tallestLossy()
{
    static const QByteArray bytes = flatLossy(kTallest.width(), kTallest.height());
    return bytes;
}

// ---------------------------------------------------------------------------
// The definition of a region

// The whole decode, cut and reduced as DecodeArea defines it: each reduced
// pixel the rounded average of its block, cut at the picture's edges.
QImage expectedRegion(const QImage &whole, const DecodeArea &area)
{
    const int f = area.reduction;
    const QRect reduced(0, 0, (whole.width() + f - 1) / f, (whole.height() + f - 1) / f);
    const QRect rect = area.rect.intersected(reduced);
    QImage out(rect.size(), QImage::Format_RGB32);
    for (int j = 0; j < rect.height(); ++j)
        for (int i = 0; i < rect.width(); ++i) {
            int sum[3] = {0, 0, 0};
            int n = 0;
            for (int y = (rect.top() + j) * f;
                 y < std::min(whole.height(), (rect.top() + j + 1) * f); ++y)
                for (int x = (rect.left() + i) * f;
                     x < std::min(whole.width(), (rect.left() + i + 1) * f); ++x) {
                    const QRgb p = reinterpret_cast<const QRgb *>(whole.constScanLine(y))[x];
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                    ++n;
                }
            out.setPixel(i, j,
                         qRgb((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n));
        }
    return out;
}

PictureRegion readRegion(const QByteArray &bytes, const DecodeArea &area)
{
    return decodePicture(PictureKind::Webp, bytes, [&](const PictureInfo &) { return area; });
}

// ---------------------------------------------------------------------------
// Regions against the whole decode

// Large enough that their data comes to the decoder in several pieces.
const QSize kPhoto(1203, 805);

struct Source
{
    const char *name;
    std::function<QByteArray()> encode;
};

const Source kSources[] = {
    {"lossy",
     [] {
         return testpictures::encodeWebp(
             {.width = kPhoto.width(), .height = kPhoto.height(), .lossless = false});
     }},
    {"lossy_simple_filter",
     [] { return encodeSimpleFilter({.width = kPhoto.width(), .height = kPhoto.height()}); }},
    {"lossy_alpha",
     [] {
         return testpictures::encodeWebp({.width = kPhoto.width(),
                                          .height = kPhoto.height(),
                                          .lossless = false,
                                          .alpha = true});
     }},
    {"lossless",
     [] { return encodeFastLossless({.width = kPhoto.width(), .height = kPhoto.height()}); }},
    {"lossless_alpha",
     [] {
         return encodeFastLossless(
             {.width = kPhoto.width(), .height = kPhoto.height(), .alpha = true});
     }},
};

struct Area
{
    const char *name;
    DecodeArea area;
};

const Area kAreas[] = {
    {"top_left", {1, QRect(0, 0, 128, 128)}},
    {"inside_odd", {1, QRect(301, 207, 130, 97)}},
    {"inside_even", {1, QRect(300, 208, 64, 64)}},
    {"one_pixel", {1, QRect(601, 403, 1, 1)}},
    {"bottom_right_corner", {1, QRect(1100, 700, 200, 200)}},
    {"last_rows", {1, QRect(0, 790, 1203, 15)}},
    {"last_column", {1, QRect(1202, 0, 1, 805)}},
    {"whole_by_2", {2, QRect(0, 0, 602, 403)}},
    {"whole_by_4", {4, QRect(0, 0, 301, 202)}},
    {"whole_by_8", {8, QRect(0, 0, 151, 101)}},
    {"inside_by_2", {2, QRect(75, 51, 100, 80)}},
    {"edges_by_4", {4, QRect(250, 150, 60, 60)}},
    {"inside_by_8", {8, QRect(3, 5, 40, 30)}},
    {"bottom_right_by_8", {8, QRect(140, 95, 20, 20)}},
};

struct RegionCase
{
    std::string desc;
    const Source *source;
    DecodeArea area;
};

std::vector<RegionCase> regionCases()
{
    std::vector<RegionCase> cases;
    for (const Source &source : kSources)
        for (const Area &area : kAreas)
            cases.push_back({std::string(source.name) + "_" + area.name, &source, area.area});
    return cases;
}

const Source &sourceNamed(const char *name)
{
    for (const Source &source : kSources)
        if (std::strcmp(source.name, name) == 0)
            return source;
    throw std::invalid_argument(name);
}

struct Encoded
{
    QByteArray bytes;
    QImage whole; // over white
};

const Encoded &encoded(const Source &source)
{
    static std::map<const Source *, Encoded> files;
    auto found = files.find(&source);
    if (found == files.end()) {
        Encoded e;
        e.bytes = source.encode();
        e.whole = testpictures::expectedWebpPixels(
            {.width = kPhoto.width(), .height = kPhoto.height(), .lossless = false}, e.bytes);
        found = files.emplace(&source, e).first;
    }
    return found->second;
}

class Regions : public ::testing::TestWithParam<RegionCase>
{
};

// Every area, reduced or not, is exactly the whole decode cut (and averaged)
// to it: the crop's edges, the rows taken while the data comes in pieces and
// the averaging leave no trace.
TEST_P(Regions, AreTheWholeDecodeCut)
{
    const RegionCase &c = GetParam();
    const Encoded &file = encoded(*c.source);
    const PictureRegion region = readRegion(file.bytes, c.area);
    EXPECT_EQ(region.info.size, kPhoto);
    EXPECT_EQ(region.reduction, c.area.reduction);
    EXPECT_EQ(region.origin, c.area.rect.topLeft());
    const QImage expected = expectedRegion(file.whole, c.area);
    EXPECT_TRUE(testpictures::samePixels(region.pixels, expected, expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, Regions, ::testing::ValuesIn(regionCases()), caseName);

// The lossless sources are checked against the pixels they were made from,
// not only against the library's own decode.
TEST(Regions, LosslessIsTheSource)
{
    for (const bool alpha : {false, true}) {
        const WebpForm form{.width = kPhoto.width(), .height = kPhoto.height(), .alpha = alpha};
        const Encoded &file = encoded(sourceNamed(alpha ? "lossless_alpha" : "lossless"));
        EXPECT_TRUE(testpictures::samePixels(
            file.whole, testpictures::expectedWebpPixels(form, file.bytes), kPhoto))
            << alpha;
    }
}

// ---------------------------------------------------------------------------
// Damage below the area

// The file cut inside its picture's own data (past the metadata and the
// alpha plane that come before it), keeping `kept` of that data.
QByteArray cutInImage(const QByteArray &file, double kept)
{
    qsizetype at = 12;
    while (at + 8 <= file.size() && file.mid(at, 4) != "VP8 " && file.mid(at, 4) != "VP8L") {
        const auto size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        at += 8 + qsizetype(size) + qsizetype(size % 2);
    }
    return file.left(at + qsizetype(double(file.size() - at) * kept));
}

struct CutCase
{
    const char *desc;
    const char *source;
    double kept; // of the picture's data
    DecodeArea area;
};

class CutFiles : public ::testing::TestWithParam<CutCase>
{
};

// The data past the area's rows is never read: a file cut there still gives
// the area, reduced or not.
TEST_P(CutFiles, StillGiveTheAreaAbove)
{
    const CutCase &c = GetParam();
    const Encoded &file = encoded(sourceNamed(c.source));
    const PictureRegion region = readRegion(cutInImage(file.bytes, c.kept), c.area);
    const QImage expected = expectedRegion(file.whole, c.area);
    EXPECT_TRUE(testpictures::samePixels(region.pixels, expected, expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutFiles,
    ::testing::Values(
        CutCase{"lossy_top_left", "lossy", 0.5, {1, QRect(0, 0, 128, 128)}},
        CutCase{"lossy_alpha_top_left", "lossy_alpha", 0.5, {1, QRect(0, 0, 128, 128)}},
        CutCase{"lossy_top_half_by_4", "lossy", 0.7, {4, QRect(0, 0, 301, 90)}},
        CutCase{"lossless_top_left", "lossless", 0.5, {1, QRect(0, 0, 128, 128)}},
        CutCase{"lossless_top_half_by_2", "lossless_alpha", 0.7, {2, QRect(0, 0, 602, 180)}}),
    caseName);

// The same file cut inside the area's rows is refused.
TEST(CutFiles, InsideTheAreaAreRefused)
{
    for (const char *name : {"lossy", "lossy_alpha", "lossless"}) {
        const Encoded &file = encoded(sourceNamed(name));
        try {
            readRegion(cutInImage(file.bytes, 0.5), {2, QRect(0, 0, 602, 403)});
            ADD_FAILURE() << name << " loads";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("WebP image is not valid")) << name;
        }
    }
}

// ---------------------------------------------------------------------------
// The caps, through the programs' route

QString messageOf(const std::function<void()> &load)
{
    try {
        load();
    } catch (const Error &e) {
        return e.message();
    }
    return QStringLiteral("(loaded)");
}

class WebpCaps : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(QStringLiteral("p%1.webp").arg(++m_files));
        writeFile(path, bytes);
        return path;
    }

    QTemporaryDir m_folder;
    int m_files = 0;
};

const QString kRefused = QStringLiteral("WebP image is not valid");

// Metadata before the picture is read with the headers, up to
// kMaxWebpHeaderBytes; a picture behind more of it is refused.
TEST_F(WebpCaps, HeaderBytes)
{
    const WebpForm form{.width = 150, .height = 140};
    const QByteArray simple = testpictures::encodeWebp(form);
    const QImage expected = testpictures::expectedWebpPixels(form, simple);
    // What the headers take besides the metadata: the file's and the
    // extended header, the metadata chunk's own 8 bytes, the image chunk's
    // 8 and its first 5 (signature, size).
    const qsizetype others = 12 + 18 + 8 + 8 + 5;
    const auto behind = [&](qsizetype metadata) {
        return riff(extendedHeader(QSize(150, 140), false) +
                    chunk("XTRA", QByteArray(metadata, 'x')) + imageChunks(simple));
    };
    const qsizetype most = qsizetype(limits::kMaxWebpHeaderBytes) - others;
    const PlacedPicture placed = loadPlaced(write(behind(most - 64)));
    EXPECT_TRUE(testpictures::samePixels(placed.screen, expected, kUsedArea));
    EXPECT_EQ(messageOf([&] { loadPlaced(write(behind(most + 64))); }), kRefused);
}

// A lossless picture is held whole by the decoder: up to
// kMaxWebpWholePixels, whatever part of it is used.
TEST_F(WebpCaps, LosslessHeldWhole)
{
    static_assert(qint64(8192) * 4096 == limits::kMaxWebpWholePixels);
    const QRgb colour = qRgb(30, 160, 90);
    const PlacedPicture placed = loadPlaced(write(solidLossless(8192, 4096, colour)));
    EXPECT_EQ(placed.info.size, QSize(8192, 4096));
    EXPECT_EQ(placed.screen.pixel(0, 0), colour);
    EXPECT_EQ(placed.screen.pixel(127, 127), colour);
    const QByteArray over = solidLossless(8192, 4097, colour);
    EXPECT_EQ(messageOf([&] { loadPlaced(write(over)); }), kRefused);
    // An extended file tells its size before its kind, which comes after its
    // metadata here: still refused.
    const QByteArray metadata = chunk("XTRA", QByteArray(200000, 'x'));
    EXPECT_EQ(messageOf([&] {
                  loadPlaced(write(riff(extendedHeader(QSize(8192, 4097), false) + metadata +
                                        imageChunks(over))));
              }),
              kRefused);
}

// An alpha plane of one value: a lossless stream without its header.
QByteArray solidAlpha(int alpha)
{
    BitWriter bits;
    putSolidStream(bits, 255, 0, alpha, 0);                      // the alpha value is the green one
    return chunk("ALPH", QByteArray(1, char(1)) + bits.bytes()); // lossless, not filtered
}

// So is the alpha plane of a lossy picture.
TEST_F(WebpCaps, AlphaPlaneHeldWhole)
{
    // A small picture shows the plane is read: transparent, it is white.
    const QByteArray small = flatLossy(60, 40);
    const PlacedPicture clear = loadPlaced(
        write(riff(extendedHeader(QSize(60, 40), true) + solidAlpha(0) + imageChunks(small))));
    EXPECT_EQ(clear.screen.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(clear.screen.pixel(59, 39), qRgb(255, 255, 255));

    const QByteArray &tallest = tallestLossy();
    EXPECT_NO_THROW(loadPlaced(write(tallest)));
    EXPECT_EQ(messageOf([&] {
                  loadPlaced(write(
                      riff(extendedHeader(kTallest, true) + solidAlpha(0) + imageChunks(tallest))));
              }),
              kRefused);
}

// A lossy picture is decoded from its top down to one row past the area
// (which the colour upsampling needs): the width times those rows may not
// pass kMaxWebpDecodedPixels.
TEST_F(WebpCaps, RowsDecoded)
{
    static_assert(qint64(kTallest.width()) * (kTallest.height() - 1) <=
                  limits::kMaxWebpDecodedPixels);
    static_assert(qint64(kTallest.width()) * kTallest.height() > limits::kMaxWebpDecodedPixels);
    const QString path = write(tallestLossy());
    EXPECT_EQ(loadPlaced(path).info.size, kTallest);
    // The area's last row is 4094: decoded down to row 4095.
    EXPECT_EQ(loadPlaced(path, Placement{0, 1, QPointF(0, 3967)}).info.size, kTallest);
    EXPECT_EQ(messageOf([&] { loadPlaced(path, Placement{0, 1, QPointF(0, 3968)}); }), kRefused);
    EXPECT_EQ(messageOf([&] { loadPlaced(path, fitPlacement(kTallest, 0)); }), kRefused);
}

} // namespace
