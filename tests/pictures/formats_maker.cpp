/*
 * Writes GIF, TIFF and WebP files through giflib, libtiff and libwebp, and computes the pixels a
 * reader should produce for each one. The encoders and the expected-pixel functions call the same
 * sample functions (gifIndex and gifColour, tiffSample and tiffPaletteColour, webpSource), so a
 * change to a sample formula affects both sides together. Any failing library call aborts the
 * process through check. TIFF files go through a temporary file because libtiff writes and reads
 * by path.
 */
#include "pictures/formats_maker.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <tiffio.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace testpictures {

namespace {

// ---- GIF

GifColorType gifColour(int index, int frame)
{
    // The frame number is part of the hash seed, so a second frame's colour table differs from the
    // first. The low three bytes of the hash give red, green and blue.
    const std::uint32_t h = mix(std::uint32_t(index * 7 + frame * 1000 + 5));
    return {GifByteType(h), GifByteType(h >> 8), GifByteType(h >> 16)};
}

int gifIndex(const GifForm &form, int x, int y)
{
    if (form.solid)
        return 0;
    // The modulo keeps the index inside the table. For example, with 16 colours every index falls
    // in 0 to 15.
    return int(mix(std::uint32_t(x * 31 + y * 1009)) % std::uint32_t(form.colours));
}

int frameWidthOf(const GifForm &form)
{
    // A zero frame size means the frame covers the whole canvas.
    return form.frameWidth ? form.frameWidth : form.width;
}

int frameHeightOf(const GifForm &form)
{
    return form.frameHeight ? form.frameHeight : form.height;
}

// The giflib output callback. UserData is the QByteArray handed to EGifOpen, and returning length
// reports the whole chunk as written.
int appendGif(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// ---- TIFF

int tiffSamples(const TiffForm &form)
{
    // RGB (photometric 2) has three colour samples, while grey and palette have one. An alpha
    // sample comes last, so RGB with alpha has 4 samples.
    return (form.photometric == 2 ? 3 : 1) + (form.alpha ? 1 : 0);
}

int tiffSample(const TiffForm &form, int x, int y, int c, int page)
{
    const int top = (1 << form.bitsPerSample) - 1;
    // The page is part of the seed, so the second page's pixels differ from the first.
    const std::uint32_t h = mix(std::uint32_t(x * 73 + y * 4099 + c * 31 + page * 77777 + 3));
    // About one hash in 13 gives 0 and one in 13 gives the maximum, so both extremes appear.
    // Otherwise the bits above the fifth, modulo top + 1, pick the value. For 4-bit samples, top
    // is 15.
    if (h % 13 == 0)
        return 0;
    if (h % 13 == 1)
        return top;
    return int((h >> 5) % std::uint32_t(top + 1));
}

int tiffPaletteColour(int index, int c)
{
    // A value from 0 to 255, later scaled by 257 into libtiff's 16-bit colour map (255 × 257 =
    // 65535).
    return int(mix(std::uint32_t(index * 3 + c + 11)) % 256);
}

} // namespace

QByteArray encodeGif(const GifForm &form)
{
    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, appendGif, &error);
    check(gif != nullptr);
    EGifSetGifVersion(gif, true);
    // The smallest bit count whose power of two covers the table. 16 colours give 4 bits; 1 or 2
    // colours leave it at 1.
    int bits = 1;
    while ((1 << bits) < form.colours)
        ++bits;
    std::vector<GifColorType> colours;
    for (int i = 0; i < form.colours; ++i)
        colours.push_back(gifColour(i, 0));
    ColorMapObject *map = GifMakeMapObject(form.colours, colours.data());
    // With a local map, the screen descriptor carries no global table, only the bit count.
    check(EGifPutScreenDesc(gif, form.width, form.height, bits, 0, form.localMap ? nullptr : map) !=
          GIF_ERROR);
    const int frameWidth = frameWidthOf(form);
    const int frameHeight = frameHeightOf(form);
    for (int frame = 0; frame < (form.secondFrame ? 2 : 1); ++frame) {
        // A graphic control block is written only for transparency or animation. The second
        // frame's block has no transparent index, so all of its pixels show.
        if (form.transparent >= 0 || form.secondFrame) {
            GraphicsControlBlock control{};
            control.DisposalMode = DISPOSAL_UNSPECIFIED;
            control.DelayTime = 10;
            control.TransparentColor = frame == 0 ? form.transparent : NO_TRANSPARENT_COLOR;
            GifByteType block[4];
            const std::size_t length = EGifGCBToExtension(&control, block);
            check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), block) != GIF_ERROR);
        }
        std::vector<GifColorType> frameColours;
        for (int i = 0; i < form.colours; ++i)
            frameColours.push_back(gifColour(i, frame));
        // The second frame always gets a local table built from frame-1 colours, which is what
        // makes its colours differ.
        ColorMapObject *local = form.localMap || frame > 0
                                    ? GifMakeMapObject(form.colours, frameColours.data())
                                    : nullptr;
        // The second frame covers the whole canvas at (0, 0).
        const int left = frame == 0 ? form.left : 0;
        const int top = frame == 0 ? form.top : 0;
        const int w = frame == 0 ? frameWidth : form.width;
        const int h = frame == 0 ? frameHeight : form.height;
        check(EGifPutImageDesc(gif, left, top, w, h, form.interlaced, local) != GIF_ERROR);
        std::vector<int> order;
        // GIF's four interlace passes, in file order. For h = 10 the order is 0, 8, 4, 2, 6, 1, 3,
        // 5, 7, 9. EGifPutLine takes lines in that order, so each line is filled from its real row
        // r.
        if (form.interlaced) {
            for (int r = 0; r < h; r += 8)
                order.push_back(r);
            for (int r = 4; r < h; r += 8)
                order.push_back(r);
            for (int r = 2; r < h; r += 4)
                order.push_back(r);
            for (int r = 1; r < h; r += 2)
                order.push_back(r);
        } else {
            for (int r = 0; r < h; ++r)
                order.push_back(r);
        }
        std::vector<GifPixelType> line(static_cast<std::size_t>(w));
        for (int r : order) {
            for (int x = 0; x < w; ++x)
                line[std::size_t(x)] =
                    GifPixelType(frame == 0 ? gifIndex(form, x, r) : (x + r) % form.colours);
            check(EGifPutLine(gif, line.data(), w) != GIF_ERROR);
        }
        if (local)
            GifFreeMapObject(local);
    }
    // The global map is freed only after all frames are written, because the screen descriptor may
    // still refer to it until then.
    GifFreeMapObject(map);
    check(EGifCloseFile(gif, &error) != GIF_ERROR);
    return bytes;
}

// Only the first frame counts. Canvas pixels outside the frame, and transparent indices, stay
// white. Frame pixels beyond the canvas edge are dropped.
QImage expectedGifPixels(const GifForm &form)
{
    QImage image(form.width, form.height, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    for (int y = 0; y < frameHeightOf(form); ++y)
        for (int x = 0; x < frameWidthOf(form); ++x) {
            const int index = gifIndex(form, x, y);
            if (index == form.transparent || form.left + x >= form.width ||
                form.top + y >= form.height)
                continue;
            const GifColorType c = gifColour(index, 0);
            image.setPixel(form.left + x, form.top + y, qRgb(c.Red, c.Green, c.Blue));
        }
    return image;
}

QByteArray encodeTiff(const TiffForm &form)
{
    return encodeTiffWithProfile(form, {});
}

QByteArray encodeTiffWithProfile(const TiffForm &form, const QByteArray &iccProfile)
{
    // The temporary directory and the file in it are removed when dir goes out of scope at return.
    QTemporaryDir dir;
    check(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("t.tif")));
    TIFF *tiff = TIFFOpen(path.constData(), "w");
    check(tiff != nullptr);
    const int samples = tiffSamples(form);
    // Each page is a separate TIFF directory, and its fields are set again on every pass.
    for (int page = 0; page < (form.twoPages ? 2 : 1); ++page) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(form.width));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(form.height));
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, form.bitsPerSample);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, form.photometric);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, form.compression);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                     form.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
        if (form.compression == COMPRESSION_JPEG)
            TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 90);
        // The profile goes only on the first page.
        if (page == 0 && !iccProfile.isEmpty())
            TIFFSetField(tiff, TIFFTAG_ICCPROFILE, std::uint32_t(iccProfile.size()),
                         iccProfile.constData());
        if (form.alpha) {
            // alpha 1 is associated (premultiplied) and 2 is unassociated, matching the TiffForm
            // field.
            const std::uint16_t extra =
                form.alpha == 1 ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        std::vector<std::uint16_t> map[3];
        // A palette needs 2^bitsPerSample entries in each of the three 16-bit colour-map channels.
        if (form.photometric == 3) {
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < (1 << form.bitsPerSample); ++i)
                    map[c].push_back(std::uint16_t(tiffPaletteColour(i, c) * 257));
            TIFFSetField(tiff, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
        }
        if (form.tileSize) {
            TIFFSetField(tiff, TIFFTAG_TILEWIDTH, std::uint32_t(form.tileSize));
            TIFFSetField(tiff, TIFFTAG_TILELENGTH, std::uint32_t(form.tileSize));
        } else {
            // A zero rowsPerStrip lets TIFFDefaultStripSize pick the strip height.
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP,
                         form.rowsPerStrip ? std::uint32_t(form.rowsPerStrip)
                                           : TIFFDefaultStripSize(tiff, 0));
        }

        // Whole planes of samples, packed as the file stores them.
        const int planes = form.separatePlanes ? samples : 1;
        // Contiguous files interleave all samples per pixel. Separate planes hold one sample per
        // pixel in each plane.
        const int perPixel = form.separatePlanes ? 1 : samples;
        // Bits are rounded up to whole bytes per row. For example, width 5 with three 4-bit
        // samples is 60 bits, giving 8 bytes.
        const std::size_t rowBytes =
            (std::size_t(form.width) * std::size_t(perPixel * form.bitsPerSample) + 7) / 8;
        std::vector<std::vector<std::uint8_t>> plane(
            std::size_t(planes), std::vector<std::uint8_t>(rowBytes * std::size_t(form.height)));
        for (int p = 0; p < planes; ++p)
            for (int y = 0; y < form.height; ++y) {
                std::uint8_t *row = plane[std::size_t(p)].data() + rowBytes * std::size_t(y);
                for (int x = 0; x < form.width; ++x)
                    for (int k = 0; k < perPixel; ++k) {
                        const int c = form.separatePlanes ? p : k;
                        int v = tiffSample(form, x, y, c, page);
                        // Associated alpha: the colours never exceed their alpha.
                        if (form.alpha == 1 && c < samples - 1)
                            v = v * tiffSample(form, x, y, samples - 1, page) /
                                ((1 << form.bitsPerSample) - 1);
                        const std::size_t index = std::size_t(x * perPixel + k);
                        if (form.bitsPerSample == 16) {
                            // 16-bit samples are copied in host byte order, the order libtiff's
                            // scanline and tile buffers take.
                            const auto s = std::uint16_t(v);
                            std::memcpy(row + 2 * index, &s, 2);
                        } else if (form.bitsPerSample == 8) {
                            row[index] = std::uint8_t(v);
                        } else {
                            // Sub-byte samples are packed from the high bit down into rows that
                            // start zeroed, so |= is enough. For a 2-bit sample at index 3: the
                            // bit offset is 6 and the shift is 8 − 2 − 6 = 0, which fills byte 0's
                            // low two bits.
                            const std::size_t bit = index * std::size_t(form.bitsPerSample);
                            row[bit / 8] |=
                                std::uint8_t(v << (8 - form.bitsPerSample - int(bit % 8)));
                        }
                    }
            }
        if (form.tileSize) {
            // Tiles are t by t. Parts of a tile past the right or bottom edge stay zero.
            const int t = form.tileSize;
            const std::size_t tileRowBytes =
                (std::size_t(t) * std::size_t(perPixel * form.bitsPerSample) + 7) / 8;
            std::vector<std::uint8_t> tile(tileRowBytes * std::size_t(t));
            for (int p = 0; p < planes; ++p)
                for (int ty = 0; ty < form.height; ty += t)
                    for (int tx = 0; tx < form.width; tx += t) {
                        std::fill(tile.begin(), tile.end(), 0);
                        // The byte offset of the tile's first column in each plane row. It divides
                        // exactly when the bits before it are whole bytes.
                        const std::size_t from =
                            std::size_t(tx * perPixel * form.bitsPerSample / 8);
                        for (int y = ty; y < std::min(form.height, ty + t); ++y) {
                            // Clamped at the row's end. For example, width 20, t 16, 8-bit RGB
                            // gives rowBytes 60; the tile at tx 16 starts at byte 48 and copies 12
                            // bytes, not 48.
                            const std::size_t count = std::min(tileRowBytes, rowBytes - from);
                            std::memcpy(tile.data() + std::size_t(y - ty) * tileRowBytes,
                                        plane[std::size_t(p)].data() + rowBytes * std::size_t(y) +
                                            from,
                                        count);
                        }
                        // Tile origin (tx, ty), depth 0, and the plane as the sample index.
                        check(TIFFWriteTile(tiff, tile.data(), std::uint32_t(tx), std::uint32_t(ty),
                                            0, std::uint16_t(p)) >= 0);
                    }
        } else {
            // Every row of plane 0 is written before plane 1 and so on, in increasing row order
            // within each plane.
            for (int p = 0; p < planes; ++p)
                for (int y = 0; y < form.height; ++y)
                    check(TIFFWriteScanline(
                              tiff, plane[std::size_t(p)].data() + rowBytes * std::size_t(y),
                              std::uint32_t(y), std::uint16_t(p)) >= 0);
        }
        // Closes this page's directory so the next pass starts a new one.
        check(TIFFWriteDirectory(tiff));
    }
    TIFFClose(tiff);
    // The finished file is read back as bytes before the temporary directory goes away.
    QFile file(QFile::decodeName(path));
    check(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The first page's pixels, built with the encoder's own formulas. A palette looks up the unscaled
// index sample. Grey uses sample 0 for all three channels, and min-is-white inverts it. Alpha then
// flattens over white: unassociated alpha goes through over, while associated alpha adds 255 − a
// to the premultiplied colour, capped at 255. So a = 0 gives white either way.
QImage expectedTiffPixels(const TiffForm &form)
{
    QImage image(form.width, form.height, QImage::Format_RGB32);
    const int top = (1 << form.bitsPerSample) - 1;
    auto to8 = [&](int v) { return toEightBits(v, form.bitsPerSample); };
    const int samples = tiffSamples(form);
    for (int y = 0; y < form.height; ++y)
        for (int x = 0; x < form.width; ++x) {
            auto s = [&](int c) {
                int v = tiffSample(form, x, y, c, 0);
                if (form.alpha == 1 && c < samples - 1)
                    v = v * tiffSample(form, x, y, samples - 1, 0) / top;
                return v;
            };
            int rgb[3] = {};
            if (form.photometric == 3) {
                for (int c = 0; c < 3; ++c)
                    rgb[c] = tiffPaletteColour(s(0), c);
            } else {
                for (int c = 0; c < 3; ++c) {
                    const int v = to8(s(form.photometric == 2 ? c : 0));
                    rgb[c] = form.photometric == 0 ? 255 - v : v;
                }
            }
            if (form.alpha) {
                const int a = to8(s(samples - 1));
                for (int &c : rgb)
                    c = form.alpha == 2 ? over(c, a) : std::min(255, c + 255 - a);
            }
            image.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
        }
    return image;
}

// Converts with libtiff's whole-picture RGBA reader, oriented top-left and stopping on error. Only
// red, green and blue are kept, so alpha is dropped.
QImage wholeTiffByLibrary(const QByteArray &file)
{
    QTemporaryDir dir;
    check(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.tif"));
    QFile out(path);
    check(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    out.close();
    TIFF *tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
    check(tiff != nullptr);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // The pixel count is multiplied in size_t so large pages do not overflow int.
    std::vector<std::uint32_t> raster(std::size_t(width) * height);
    check(TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1));
    TIFFClose(tiff);
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t p = raster[y * width + x];
            image.setPixel(int(x), int(y),
                           qRgb(int(TIFFGetR(p)), int(TIFFGetG(p)), int(TIFFGetB(p))));
        }
    return image;
}

// Red alternates between 220 and 30 in 3-by-5 blocks, green ramps from 0 at the left to 255 at the
// right, and blue is a hash byte. max(1, …) avoids dividing by zero when the width is 1.
QImage webpSource(const WebpForm &form)
{
    QImage image(form.width, form.height, QImage::Format_RGBA8888);
    for (int y = 0; y < form.height; ++y)
        for (int x = 0; x < form.width; ++x) {
            const std::uint32_t h = mix(std::uint32_t(x * 97 + y * 8191));
            // Colour edges every few pixels, so chroma upsampling matters.
            const int r = ((x / 3 + y / 5) % 2) ? 220 : 30;
            const int g = int((x * 255) / std::max(1, form.width - 1));
            const int b = int(h % 256);
            int a = 255;
            if (form.alpha)
                a = (x + y) % 3 == 0 ? 0 : int((h >> 8) % 256);
            image.setPixelColor(x, y, QColor(r, g, b, a));
        }
    return image;
}

QByteArray encodeWebp(const WebpForm &form)
{
    const QImage source = webpSource(form);
    std::uint8_t *output = nullptr;
    const int stride = int(source.bytesPerLine());
    std::size_t size = 0;
    // Lossless uses RGBA, or RGB888 without alpha. Lossy uses quality 80. The RGB encoders take
    // the stride of the converted RGB888 image, whose rows differ from the RGBA source.
    if (form.lossless)
        size = form.alpha ? WebPEncodeLosslessRGBA(source.constBits(), form.width, form.height,
                                                   stride, &output)
                          : WebPEncodeLosslessRGB(
                                source.convertToFormat(QImage::Format_RGB888).constBits(),
                                form.width, form.height,
                                int(source.convertToFormat(QImage::Format_RGB888).bytesPerLine()),
                                &output);
    else if (form.alpha)
        size = WebPEncodeRGBA(source.constBits(), form.width, form.height, stride, 80, &output);
    else {
        const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
        size = WebPEncodeRGB(rgb.constBits(), form.width, form.height, int(rgb.bytesPerLine()), 80,
                             &output);
    }
    check(size > 0);
    // The encoder's buffer is copied into the QByteArray, then released with WebPFree.
    QByteArray bytes(reinterpret_cast<const char *>(output), qsizetype(size));
    WebPFree(output);
    return bytes;
}

QImage expectedWebpPixels(const WebpForm &form, const QByteArray &file)
{
    QImage rgba;
    // Lossless output must equal the source exactly. Lossy output is whatever libwebp itself
    // decodes from the file.
    if (form.lossless) {
        rgba = webpSource(form);
    } else {
        int w = 0;
        int h = 0;
        std::uint8_t *decoded = WebPDecodeRGBA(reinterpret_cast<const std::uint8_t *>(file.data()),
                                               std::size_t(file.size()), &w, &h);
        check(decoded != nullptr);
        // The QImage only wraps the decoder's buffer, so it is copied before WebPFree releases
        // that buffer.
        rgba = QImage(decoded, w, h, w * 4, QImage::Format_RGBA8888).copy();
        WebPFree(decoded);
    }
    QImage image(rgba.size(), QImage::Format_RGB32);
    for (int y = 0; y < rgba.height(); ++y)
        for (int x = 0; x < rgba.width(); ++x) {
            const QColor c = rgba.pixelColor(x, y);
            const int a = c.alpha();
            // Every pixel is flattened over white with the readers' rounding.
            image.setPixel(x, y, qRgb(over(c.red(), a), over(c.green(), a), over(c.blue(), a)));
        }
    return image;
}

QByteArray withWebpProfile(const QByteArray &file, const QByteArray &profile)
{
    const WebPData picture{reinterpret_cast<const std::uint8_t *>(file.constData()),
                           std::size_t(file.size())};
    // copy_data 1 makes the mux keep its own copies, so file and profile need not outlive the mux.
    WebPMux *mux = WebPMuxCreate(&picture, 1);
    check(mux != nullptr);
    const WebPData icc{reinterpret_cast<const std::uint8_t *>(profile.constData()),
                       std::size_t(profile.size())};
    WebPData assembled;
    WebPDataInit(&assembled);
    const bool ok = WebPMuxSetChunk(mux, "ICCP", &icc, 1) == WEBP_MUX_OK &&
                    WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    // The mux is deleted before check, so it is also released when a step fails. The assembled
    // bytes are copied out before WebPDataClear frees them.
    WebPMuxDelete(mux);
    check(ok);
    const QByteArray result(reinterpret_cast<const char *>(assembled.bytes),
                            qsizetype(assembled.size));
    WebPDataClear(&assembled);
    return result;
}

} // namespace testpictures
