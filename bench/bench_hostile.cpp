// Hostile PNG, GIF, TIFF and WebP files of at most 1 MB that declare huge
// pictures (decompression bombs), each loaded by tavrenel-export as a whole
// process: every one must load or fail within 2 s and 300 MB. Each file sits
// at or just inside the reader's limits, where the work is largest:
//   - a plain PNG whose 128 used rows inflate to 256 MiB (the cap);
//   - an interlaced PNG of 9400 x 9400, inflated whole (265 MB, just under
//     the cap);
//   - an interlaced GIF frame of 8192 x 2048 (the 16-Mpixel cap) on a
//     65535 x 65535 canvas;
//   - a TIFF of 65535 x 65535 in one deflated strip, its first rows present;
//   - a lossless WebP declaring 16383 x 16383 with data for 130 rows.
// The worst time and peak memory are printed at the end.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>
#include <zlib.h>

#include "medianreporter.h"
#include "process.h"

namespace {

using tavrenel::bench::Outcome;
using tavrenel::bench::runProcess;

constexpr double kTimeGoalMs = 2000;
constexpr double kMemoryGoalMB = 300;

QTemporaryDir *g_folder = nullptr;
std::map<std::string, std::string> g_files;
std::map<std::string, double> g_peakMB;
std::map<std::string, bool> g_loaded;

std::string pathOf(const char *name)
{
    return QFile::encodeName(g_folder->filePath(QString::fromLatin1(name))).toStdString();
}

bool writePng(const std::string &path, png_uint_32 width, png_uint_32 height, bool interlaced,
              png_uint_32 rowsWritten)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_set_compression_level(png, 9);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t(width) * 3, 0);
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < rowsWritten; ++y)
            png_write_row(png, row.data());
    // A plain picture stops after its rows without an end: the reader never
    // gets that far.
    if (interlaced)
        png_write_end(png, info);
    else
        png_write_flush(png);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

int appendGif(GifFileType *gif, const GifByteType *data, int length)
{
    return int(std::fwrite(data, 1, std::size_t(length), static_cast<FILE *>(gif->UserData)));
}

bool writeGif(const std::string &path)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    int error = 0;
    GifFileType *gif = EGifOpen(file, appendGif, &error);
    GifColorType colours[2] = {{0, 0, 0}, {255, 255, 255}};
    ColorMapObject *map = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(gif, 65535, 65535, 1, 0, map);
    constexpr int kWidth = 8192;
    constexpr int kHeight = 2048;
    EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, true, nullptr);
    std::vector<GifPixelType> line(kWidth, 0);
    for (int y = 0; y < kHeight; ++y)
        EGifPutLine(gif, line.data(), kWidth);
    GifFreeMapObject(map);
    EGifCloseFile(gif, &error);
    return std::fclose(file) == 0;
}

bool writeTiff(const std::string &path)
{
    TIFF *tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    constexpr std::uint32_t kSide = 65535;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kSide);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kSide);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kSide);
    // The strip's first 200 rows of zeros, deflated; the rest is missing.
    std::vector<Bytef> raw(std::size_t(kSide) * 3 * 200, 0);
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<Bytef> packed(size);
    compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 9);
    const bool ok = TIFFWriteRawStrip(tiff, 0, packed.data(), tmsize_t(size)) >= 0;
    TIFFClose(tiff);
    return ok;
}

bool writeWebp(const std::string &path)
{
    constexpr int kWidth = 16383;
    constexpr int kRows = 130;
    std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kRows * 3, 90);
    std::uint8_t *output = nullptr;
    const std::size_t size = WebPEncodeLosslessRGB(rgb.data(), kWidth, kRows, kWidth * 3, &output);
    if (size < 30)
        return false;
    std::vector<std::uint8_t> bytes(output, output + size);
    WebPFree(output);
    // The lossless header after the 0x2f signature: 14 bits width - 1, 14
    // bits height - 1, little-endian. The height becomes 16383.
    std::uint32_t bits = std::uint32_t(bytes[21]) | std::uint32_t(bytes[22]) << 8 |
                         std::uint32_t(bytes[23]) << 16 | std::uint32_t(bytes[24]) << 24;
    bits = (bits & ~(0x3fffu << 14)) | (16382u << 14);
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(21 + i)] = std::uint8_t(bits >> (8 * i));
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return std::fclose(file) == 0;
}

void measure(benchmark::State &state, const char *name)
{
    double peak = 0;
    bool loaded = false;
    const std::string out = QFile::encodeName(g_folder->path()).toStdString();
    for (auto _ : state) {
        const Outcome outcome = runProcess({TAVRENEL_EXPORT, "--out", out, g_files[name]});
        loaded = outcome.ok;
        peak = std::max(peak, outcome.maxRssMB);
    }
    state.counters["max_rss_MB"] = peak;
    g_peakMB[name] = peak;
    g_loaded[name] = loaded;
}

void BM_PngPlainRowsInflateToTheCap(benchmark::State &state)
{
    measure(state, "BM_PngPlainRowsInflateToTheCap");
}
void BM_PngInterlacedInflatedWhole(benchmark::State &state)
{
    measure(state, "BM_PngInterlacedInflatedWhole");
}
void BM_GifInterlacedFrameAtTheCap(benchmark::State &state)
{
    measure(state, "BM_GifInterlacedFrameAtTheCap");
}
void BM_TiffHugeSingleStrip(benchmark::State &state)
{
    measure(state, "BM_TiffHugeSingleStrip");
}
void BM_WebpHugeLosslessCanvas(benchmark::State &state)
{
    measure(state, "BM_WebpHugeLosslessCanvas");
}
BENCHMARK(BM_PngPlainRowsInflateToTheCap)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngInterlacedInflatedWhole)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifInterlacedFrameAtTheCap)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffHugeSingleStrip)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebpHugeLosslessCanvas)->UseRealTime()->Unit(benchmark::kMillisecond);

class WorstCaseReporter : public tavrenel::bench::MedianReporter
{
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double worstMs = 0;
        double worstMB = 0;
        std::printf("\n");
        for (const auto &[name, ms] : medians()) {
            std::printf("%s: %s, %.1f ms, peak %.1f MB, file %.1f KB\n", name.c_str(),
                        g_loaded[name] ? "loaded" : "refused", ms, g_peakMB[name],
                        double(QFile(QFile::decodeName(g_files[name].c_str())).size()) / 1e3);
            worstMs = std::max(worstMs, ms);
            worstMB = std::max(worstMB, g_peakMB[name]);
        }
        std::printf("Worst: %.1f ms (goal %.0f ms: %s), %.1f MB (goal %.0f MB: %s)\n", worstMs,
                    kTimeGoalMs, worstMs <= kTimeGoalMs ? "met" : "not met", worstMB, kMemoryGoalMB,
                    worstMB <= kMemoryGoalMB ? "met" : "not met");
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    g_folder = &folder;
    g_files = {{"BM_PngPlainRowsInflateToTheCap", pathOf("plain.png")},
               {"BM_PngInterlacedInflatedWhole", pathOf("interlaced.png")},
               {"BM_GifInterlacedFrameAtTheCap", pathOf("frame.gif")},
               {"BM_TiffHugeSingleStrip", pathOf("strip.tif")},
               {"BM_WebpHugeLosslessCanvas", pathOf("canvas.webp")}};
    std::fprintf(stderr, "Writing the hostile files...\n");
    // 699050 RGB pixels make rows of 2 MiB less two bytes, one filter byte
    // more: 128 rows are just under 2^28 bytes. The files are written by a
    // child process, so that this one stays small: a child's peak memory
    // starts from its parent's.
    const pid_t writer = fork();
    if (writer == 0)
        _exit(writePng(g_files["BM_PngPlainRowsInflateToTheCap"], 699050, 1000000, false, 130) &&
                      writePng(g_files["BM_PngInterlacedInflatedWhole"], 9400, 9400, true, 9400) &&
                      writeGif(g_files["BM_GifInterlacedFrameAtTheCap"]) &&
                      writeTiff(g_files["BM_TiffHugeSingleStrip"]) &&
                      writeWebp(g_files["BM_WebpHugeLosslessCanvas"])
                  ? 0
                  : 1);
    int status = 0;
    if (writer < 0 || waitpid(writer, &status, 0) != writer || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return 1;
    for (const auto &[name, path] : g_files) {
        const qint64 size = QFile(QFile::decodeName(path.c_str())).size();
        std::fprintf(stderr, "%s: %lld bytes%s\n", path.c_str(), static_cast<long long>(size),
                     size > 1000000 ? " (over 1 MB!)" : "");
    }
    WorstCaseReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
