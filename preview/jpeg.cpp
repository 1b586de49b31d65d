#include "preview/jpeg.h"

#include "base/bitmap.h"
#include "base/error.h"
#include "preview/exif.h"
#include "preview/limits.h"

#include <QIODevice>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio> // jpeglib.h uses FILE and size_t without including their headers
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace tavrenel::preview {

namespace {

using limits::kMaxJpegScans;
using limits::kReadChunk;

const JOCTET kFakeEndOfImage[2] = {0xFF, JPEG_EOI};

// The library reports fatal errors through error_exit, which must not return.
// It jumps back to the guard function that called into the library; those
// functions hold only trivially destructible locals, so the jump skips no
// destructor.
struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void onFatalError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

// The library's message numbers for the two refusals of the caps above, as
// "JPEG error #%d" shows them (libjpeg-turbo's jerror.h):
//  - JERR_NO_BACKING_STORE, #49 "Backing store not supported": the
//    coefficient buffer would pass limits::kMaxJpegCoefficientBytes. It is what the
//    library itself reports when a buffer does not fit in the memory it may
//    use, so files refused before the cap keep their number;
//  - JERR_BAD_SCAN_SCRIPT, #19 "Invalid scan script at entry %d": the file
//    starts scan kMaxJpegScans + 1.

// Counts the scans as the decoder reaches them. The library calls this before
// each step of its input, so a file of many empty scans is stopped too.
void onProgress(j_common_ptr common)
{
    auto *cinfo = reinterpret_cast<j_decompress_ptr>(common);
    if (cinfo->input_scan_number > kMaxJpegScans)
        ERREXIT1(cinfo, JERR_BAD_SCAN_SCRIPT, cinfo->input_scan_number);
}

// The bytes of the coefficient buffer the decoder allocates for a file that
// comes in several scans (as jdcoefct.c sizes it), or 0 for a single
// interleaved scan, which is decoded row by row.
qint64 coefficientBytes(j_decompress_ptr cinfo)
{
    if (!cinfo->progressive_mode && cinfo->comps_in_scan >= cinfo->num_components)
        return 0;
    qint64 bytes = 0;
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info &component = cinfo->comp_info[c];
        const auto roundUp = [](qint64 value, qint64 step) {
            return (value + step - 1) / step * step;
        };
        bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
                 roundUp(component.height_in_blocks, component.v_samp_factor) * DCTSIZE2 *
                 qint64(sizeof(JCOEF));
    }
    return bytes;
}

// Warnings (corrupt data, premature end of file) are ignored.
void onMessage(j_common_ptr, int) {}
void onOutputMessage(j_common_ptr) {}

// A source manager over a device read in chunks.
// Like the library's own sources, it ends a truncated stream with a fake EOI
// marker (and a warning), and fails only on input that is empty.
struct Source
{
    jpeg_source_mgr pub;
    QIODevice *device = nullptr;
    std::unique_ptr<JOCTET[]> buffer;
    bool gotData = false;
};

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

boolean fillInputBuffer(j_decompress_ptr cinfo)
{
    auto *src = reinterpret_cast<Source *>(cinfo->src);
    const qint64 count = src->device->read(reinterpret_cast<char *>(src->buffer.get()), kReadChunk);
    if (count > 0) {
        src->gotData = true;
        src->pub.next_input_byte = src->buffer.get();
        src->pub.bytes_in_buffer = std::size_t(count);
        return TRUE;
    }
    if (!src->gotData)
        ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->pub.next_input_byte = kFakeEndOfImage;
    src->pub.bytes_in_buffer = sizeof kFakeEndOfImage;
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    auto *src = reinterpret_cast<Source *>(cinfo->src);
    if (std::size_t(count) <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += count;
        src->pub.bytes_in_buffer -= std::size_t(count);
        return;
    }
    const qint64 beyond = qint64(count) - qint64(src->pub.bytes_in_buffer);
    src->pub.next_input_byte = nullptr;
    src->pub.bytes_in_buffer = 0;
    // Past the end of the file, the next fill ends the stream.
    if (!src->device->isSequential())
        src->device->seek(std::min(src->device->pos() + beyond, src->device->size()));
    else
        src->device->skip(beyond);
}

void setUpSource(Source &source)
{
    source.pub.init_source = initSource;
    source.pub.fill_input_buffer = fillInputBuffer;
    source.pub.skip_input_data = skipInputData;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = termSource;
}

ErrorManager &errorsOf(j_decompress_ptr cinfo)
{
    return *reinterpret_cast<ErrorManager *>(cinfo->err);
}

bool guardedCreate(j_decompress_ptr cinfo)
{
    if (setjmp(errorsOf(cinfo).jump))
        return false;
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = limits::kMaxJpegDecoderMemory;
    return true;
}

Error jpegError(int code)
{
    return Error(QStringLiteral("JPEG error #%1").arg(code));
}

struct DecompressDeleter
{
    void operator()(jpeg_decompress_struct *cinfo) const { jpeg_destroy_decompress(cinfo); }
};

bool guardedReadHeader(j_decompress_ptr cinfo)
{
    if (setjmp(errorsOf(cinfo).jump))
        return false;
    jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xffff);
    // Colour profiles: only kept here, used when the user asks for them.
    jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xffff);
    jpeg_read_header(cinfo, TRUE);
    if (coefficientBytes(cinfo) > limits::kMaxJpegCoefficientBytes)
        ERREXIT(cinfo, JERR_NO_BACKING_STORE);
    return true;
}

// Starts the decoder at 1/reduction of the full size with the program's
// settings and crops the columns to [*first, end). The library may move
// *first left to a block boundary; it is set to where the rows start.
// One more column is kept on both sides: the library treats the crop
// edges as the picture's edges for chroma upsampling.
bool guardedStartReduced(j_decompress_ptr cinfo, int reduction, JDIMENSION *first, JDIMENSION end)
{
    if (setjmp(errorsOf(cinfo).jump))
        return false;
    cinfo->scale_num = 1;
    cinfo->scale_denom = unsigned(reduction);
    cinfo->dct_method = JDCT_FLOAT;
    cinfo->do_fancy_upsampling = TRUE;
    cinfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(cinfo);
    JDIMENSION xoffset = *first > 0 ? *first - 1 : 0;
    const JDIMENSION stop = std::min(cinfo->output_width, end + 1);
    if (xoffset > 0 || stop < cinfo->output_width) {
        JDIMENSION width = stop - xoffset;
        jpeg_crop_scanline(cinfo, &xoffset, &width);
    }
    *first = xoffset;
    return true;
}

// Rows from the block row before `top` are decoded and dropped, so that the
// rows asked for see the chroma rows above them as a whole decode does.
constexpr int kContextRows = 16;

bool guardedReadRegion(j_decompress_ptr cinfo, QImage &pixels, int top, int columnOffset)
{
    if (setjmp(errorsOf(cinfo).jump))
        return false;
    const int start = std::max(0, top - kContextRows);
    if (start > 0)
        jpeg_skip_scanlines(cinfo, JDIMENSION(start));
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                 cinfo->output_width * 3, 1);
    const int end = top + pixels.height();
    for (int y = int(cinfo->output_scanline); y < end; ++y) {
        jpeg_read_scanlines(cinfo, row, 1);
        if (y < top)
            continue;
        auto *out = reinterpret_cast<QRgb *>(pixels.scanLine(y - top));
        const JSAMPLE *in = row[0] + 3 * columnOffset;
        for (int x = 0; x < pixels.width(); ++x, in += 3)
            out[x] = qRgb(in[0], in[1], in[2]);
    }
    jpeg_abort_decompress(cinfo);
    return true;
}

int cameraTurnOf(j_decompress_ptr cinfo)
{
    for (jpeg_saved_marker_ptr marker = cinfo->marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1)
            continue;
        const int orientation = exifOrientation(QByteArrayView(
            reinterpret_cast<const char *>(marker->data), qsizetype(marker->data_length)));
        if (orientation != 0)
            return turnForOrientation(orientation);
    }
    return 0;
}

// An ICC profile is stored in APP2 markers of at most 64 KiB, each starting
// "ICC_PROFILE\0", its sequence number (from 1) and the number of markers.
// The pieces are joined in the order of their numbers (markers of equal
// numbers in file order) whatever the counts say: a piece lost or doubled
// leaves a profile that the colour conversion finds damaged, and the
// picture is read all the same.
QByteArray iccProfileOf(j_decompress_ptr cinfo)
{
    static constexpr char kSignature[] = "ICC_PROFILE"; // with its terminating zero
    constexpr std::size_t kHeader = sizeof kSignature + 2;
    std::vector<std::pair<int, jpeg_saved_marker_ptr>> pieces;
    for (jpeg_saved_marker_ptr marker = cinfo->marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 2 || marker->data_length < kHeader ||
            std::memcmp(marker->data, kSignature, sizeof kSignature) != 0)
            continue;
        pieces.emplace_back(marker->data[sizeof kSignature], marker);
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // At most kMaxIccProfileBytes are joined (a longer one is cut short,
    // which the conversion finds damaged): a file of many thousand markers
    // makes no profile larger than any true one.
    QByteArray profile;
    for (const auto &[number, marker] : pieces) {
        const qint64 room = limits::kMaxIccProfileBytes - profile.size();
        if (room <= 0)
            break;
        profile.append(reinterpret_cast<const char *>(marker->data) + kHeader,
                       qsizetype(std::min<qint64>(room, qint64(marker->data_length - kHeader))));
    }
    return profile;
}

} // namespace

PictureRegion readJpeg(QIODevice &device, const AreaChooser &choose)
{
    Source source{};
    source.device = &device;
    source.buffer = std::make_unique<JOCTET[]>(std::size_t(kReadChunk));
    ErrorManager errors{};
    jpeg_progress_mgr progress{};
    progress.progress_monitor = onProgress;
    jpeg_decompress_struct cinfo{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = onFatalError;
    errors.pub.emit_message = onMessage;
    errors.pub.output_message = onOutputMessage;

    std::unique_ptr<jpeg_decompress_struct, DecompressDeleter> release(&cinfo);
    if (!guardedCreate(&cinfo))
        throw jpegError(errors.pub.msg_code);
    // After creation, which clears everything but the error manager.
    cinfo.progress = &progress;
    setUpSource(source);
    cinfo.src = &source.pub;
    if (!guardedReadHeader(&cinfo))
        throw jpegError(errors.pub.msg_code);

    PictureRegion region;
    region.info.size = QSize(int(cinfo.image_width), int(cinfo.image_height));
    region.info.cameraTurn = cameraTurnOf(&cinfo);
    region.colour.iccProfile = iccProfileOf(&cinfo);
    const DecodeArea area = choose(region.info);
    const int f =
        area.reduction == 2 || area.reduction == 4 || area.reduction == 8 ? area.reduction : 1;
    const QRect rect = area.rect.intersected(QRect(QPoint(0, 0), reducedSize(region.info.size, f)));
    region.reduction = f;
    region.origin = rect.isEmpty() ? QPoint() : rect.topLeft();
    if (qint64(rect.width()) * rect.height() > limits::kMaxHeldPixels)
        throw jpegError(JERR_OUT_OF_MEMORY);
    region.pixels = QImage(rect.size(), kBitmapFormat);
    if (rect.isEmpty())
        return region;
    if (region.pixels.isNull())
        throw jpegError(JERR_OUT_OF_MEMORY);

    JDIMENSION first = JDIMENSION(rect.left());
    if (!guardedStartReduced(&cinfo, f, &first, JDIMENSION(rect.right() + 1)))
        throw jpegError(errors.pub.msg_code);
    if (!guardedReadRegion(&cinfo, region.pixels, rect.top(), rect.left() - int(first)))
        throw jpegError(errors.pub.msg_code);
    return region;
}

} // namespace tavrenel::preview
