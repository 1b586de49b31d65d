/*
 * Builds test JPEGs three ways. compress drives libjpeg from a row callback into memory
 * (encodeJpeg) or into a file (writeJpeg). hostileJpeg writes a tiny file marker by marker without
 * the library, and decompress reads a file back whole. compress and decompress handle errors the
 * same way: libjpeg's error_exit is replaced by fail, which longjmps back to the setjmp at the top
 * of the call, where the library object is destroyed and false returned. encodeJpeg and
 * decodeWholeJpeg turn that false into an exception, while writeJpeg reports it.
 */
#include "pictures/jpeg_maker.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace testpictures {

namespace {

// The library's error manager must be the first member: cinfo->err points at pub, and fail casts
// that pointer back to the whole struct to reach jump.
struct Errors
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces libjpeg's error_exit, which must not return: it jumps to the setjmp in compress or
// decompress with value 1.
[[noreturn]] void fail(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<Errors *>(cinfo->err)->jump, 1);
}

// Fills row y's width x 3 samples, red, green and blue.
using RowFunction = std::function<void(int y, JSAMPLE *rgb)>;

// Compresses the rows into the destination that `destination` sets on the
// compressor (memory or a file).
bool compress(const JpegForm &form, const RowFunction &fill,
              const std::function<void(j_compress_ptr)> &destination)
{
    // Declared before setjmp: a jump back there must skip no destructor.
    std::vector<JSAMPLE> rgb(std::size_t(form.width) * 3);
    // Grey or CMYK rows are converted out of rgb into this buffer; four samples a pixel is the
    // most either needs.
    std::vector<JSAMPLE> row(std::size_t(form.width) * 4);
    jpeg_compress_struct cinfo{};
    Errors errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = fail;
    // Reached a second time only through fail; the object is destroyed here and the caller gets
    // false.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // Set before the defaults: the caller chooses memory or a file here.
    destination(&cinfo);
    cinfo.image_width = JDIMENSION(form.width);
    cinfo.image_height = JDIMENSION(form.height);
    // Grayscale wins when both flags are set.
    cinfo.input_components = form.grayscale ? 1 : form.cmyk ? 4 : 3;
    cinfo.in_color_space = form.grayscale ? JCS_GRAYSCALE : form.cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, form.quality, TRUE);
    // Only three-component pictures get the form's sampling; hSampling 2 and vSampling 2 with
    // chroma at 1 x 1 give 4:2:0, while 1 and 1 give 4:4:4.
    if (!form.grayscale && !form.cmyk) {
        cinfo.comp_info[0].h_samp_factor = form.hSampling;
        cinfo.comp_info[0].v_samp_factor = form.vSampling;
        for (int c = 1; c < 3; ++c) {
            cinfo.comp_info[c].h_samp_factor = 1;
            cinfo.comp_info[c].v_samp_factor = 1;
        }
    }
    if (form.progressive)
        jpeg_simple_progression(&cinfo);
    cinfo.restart_in_rows = form.restartRows;
    jpeg_start_compress(&cinfo, TRUE);
    // libjpeg accepts the ICC profile only between jpeg_start_compress and the first scanline,
    // hence its place here.
    if (!form.iccProfile.isEmpty())
        jpeg_write_icc_profile(&cinfo,
                               reinterpret_cast<const JOCTET *>(form.iccProfile.constData()),
                               unsigned(form.iccProfile.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        // fill always writes RGB; when the colour space differs, the row handed to the library is
        // converted below.
        fill(int(cinfo.next_scanline), rgb.data());
        JSAMPROW rows[1] = {rgb.data()};
        // Grey samples are the weighted qGray of the pixel; CMYK repeats the red sample in all
        // four components, so a pixel with red 200 becomes 200, 200, 200, 200.
        if (form.grayscale || form.cmyk) {
            for (int x = 0; x < form.width; ++x) {
                const JSAMPLE *p = rgb.data() + 3 * x;
                if (form.grayscale)
                    row[std::size_t(x)] = JSAMPLE(qGray(p[0], p[1], p[2]));
                else
                    for (int c = 0; c < 4; ++c)
                        row[std::size_t(4 * x + c)] = p[0];
            }
            rows[0] = row.data();
        }
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool decompress(const QByteArray &data, QImage *image)
{
    jpeg_decompress_struct cinfo{};
    Errors errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = fail;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // The same settings the loader uses, so a decode here is what the loader should match pixel
    // for pixel.
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.do_fancy_upsampling = TRUE;
    // Forces three-sample output whatever the file's components, grey and colour alike.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    *image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    // One row buffer from the image pool, released with the object by jpeg_destroy_decompress.
    JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                 JPOOL_IMAGE, cinfo.output_width * 3, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, rows, 1);
        const JSAMPLE *in = rows[0];
        for (int x = 0; x < int(cinfo.output_width); ++x, in += 3)
            image->setPixel(x, y, qRgb(in[0], in[1], in[2]));
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

QImage samplePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Stripes of saturated colours every few columns, over gradients.
            const int band = (x / 3 + y / 5) % 4;
            // Four bands cycle diagonally, every 3 columns and every 5 rows. Band 0 pins red at
            // 240, band 1 green at 230, band 2 blue at 250, and band 3 pins none. For example x 3,
            // y 0 is band 1, giving 15, 230, 6.
            const int r = band == 0 ? 240 : (x * 5 + y) & 255;
            const int g = band == 1 ? 230 : (y * 3 + x * x / 7) & 255;
            const int b = band == 2 ? 250 : (x * 2 + y * 7) & 255;
            image.setPixel(x, y, qRgb(r, g, b));
        }
    return image;
}

QByteArray encodeJpeg(const JpegForm &form)
{
    return encodeJpeg(form, samplePicture(form.width, form.height));
}

QByteArray encodeJpeg(const JpegForm &form, const QImage &picture)
{
    // jpeg_mem_dest allocates the buffer and updates out and size as compression proceeds.
    unsigned char *out = nullptr;
    unsigned long size = 0;
    const bool ok = compress(
        form,
        [&picture, &form](int y, JSAMPLE *rgb) {
            for (int x = 0; x < form.width; ++x) {
                const QRgb p = picture.pixel(x, y);
                rgb[3 * x] = JSAMPLE(qRed(p));
                rgb[3 * x + 1] = JSAMPLE(qGreen(p));
                rgb[3 * x + 2] = JSAMPLE(qBlue(p));
            }
        },
        [&out, &size](j_compress_ptr cinfo) { jpeg_mem_dest(cinfo, &out, &size); });
    // Copied before the buffer is freed; on failure whatever was written is discarded.
    QByteArray data =
        ok ? QByteArray(reinterpret_cast<const char *>(out), qsizetype(size)) : QByteArray();
    // Freed on both paths and before any throw; std::free accepts a null out.
    std::free(out);
    if (!ok)
        throw std::runtime_error("test JPEG could not be encoded");
    return data;
}

bool writeJpeg(const QString &path, const JpegForm &form, PixelFunction pixel)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    const bool ok = compress(
        form,
        [&form, pixel](int y, JSAMPLE *rgb) {
            for (int x = 0; x < form.width; ++x)
                pixel(x, y, rgb + 3 * x);
        },
        [file](j_compress_ptr cinfo) { jpeg_stdio_dest(cinfo, file); });
    // The file is closed even when compression failed, and a failing close also counts as failure.
    return std::fclose(file) == 0 && ok;
}

namespace {

void appendMarker(QByteArray &out, int marker, const QByteArray &body)
{
    // The length field counts its own two bytes and the body, not the marker: a 65-byte body gives
    // 67, written 0x00 0x43.
    const int length = int(body.size()) + 2;
    out += char(0xff);
    out += char(marker);
    out += char(length >> 8);
    out += char(length & 0xff);
    out += body;
}

// A scan header body: the component count, then each id with its table selectors, then spectral
// start, spectral end and the successive-approximation byte (high nibble Ah, low nibble Al).
QByteArray scanHeader(const std::vector<int> &components, int ss, int se, int ahal)
{
    QByteArray body;
    body += char(components.size());
    for (int id : components) {
        body += char(id);
        body += char(0x00); // DC and AC table 0
    }
    body += char(ss);
    body += char(se);
    body += char(ahal);
    return body;
}

} // namespace

QByteArray hostileJpeg(const HostileJpegForm &form)
{
    QByteArray out("\xff\xd8", 2);
    // Quantisation table 0, 8-bit, with all 64 entries 1.
    appendMarker(out, 0xdb, QByteArray(1, '\0') + QByteArray(64, '\1'));

    // Frame header: 8-bit precision, then height and width big-endian, then for each component its
    // id (1 upward), its sampling byte and quantisation table 0.
    QByteArray frame;
    frame += char(8);
    frame += char(form.height >> 8);
    frame += char(form.height & 0xff);
    frame += char(form.width >> 8);
    frame += char(form.width & 0xff);
    frame += char(form.components);
    std::vector<int> ids;
    for (int c = 1; c <= form.components; ++c) {
        frame += char(c);
        // In colour, component 1 is sampled 2 x 2 (0x22) and the others 1 x 1, so each MCU holds
        // six blocks.
        frame += char(form.components > 1 && c == 1 ? 0x22 : 0x11);
        frame += char(0);
        ids.push_back(c);
    }
    // 0xc2 is the progressive frame marker, 0xc0 the baseline one.
    appendMarker(out, form.progressive ? 0xc2 : 0xc0, frame);

    // One code of one bit each: DC difference 0, AC end of block.
    QByteArray table(17, '\0');
    // One code of length 1 whose symbol is the trailing zero byte; the first table byte is class
    // and id, 0 for DC table 0.
    table[1] = 1;
    appendMarker(out, 0xc4, table + QByteArray(1, '\0'));
    // The same counts as AC table 0 (class 1), where symbol 0 ends the block.
    table[0] = 0x10;
    appendMarker(out, 0xc4, table + QByteArray(1, '\0'));

    // All-zero entropy data: every bit is 0, the one code in each table, so each block present
    // reads as DC difference 0 followed by end of block.
    const QByteArray data(16, '\0');
    if (form.progressive) {
        // First DC scan of all components (Ah 0, Al 1), followed by the data.
        appendMarker(out, 0xda, scanHeader(ids, 0, 0, 0x01));
        out += data;
        // Each refinement scan (Ah 1, Al 0) of component 1 is a header with no entropy data after
        // it.
        for (int i = 0; i < form.refinementScans; ++i)
            appendMarker(out, 0xda, scanHeader({1}, 0, 0, 0x10));
    } else if (form.scanPerComponent) {
        // Each component's full spectrum in a scan of its own, each followed by the same zero
        // bytes.
        for (int id : ids) {
            appendMarker(out, 0xda, scanHeader({id}, 0, 63, 0));
            out += data;
        }
    } else {
        appendMarker(out, 0xda, scanHeader(ids, 0, 63, 0));
        out += data;
    }
    // End of image.
    out += "\xff\xd9";
    return out;
}

// Throws rather than returning a null image, so a test cannot mistake a failure for an empty
// picture.
QImage decodeWholeJpeg(const QByteArray &data)
{
    QImage image;
    if (!decompress(data, &image))
        throw std::runtime_error("test JPEG could not be decoded");
    return image;
}

} // namespace testpictures
