// tavrenel-export on 48-megapixel (8000 x 6000) PNG and TIFF pictures, run as
// whole processes, against netpbm's whole decodes of the same files
// (`pngtopnm`, `tifftopnm`, their output thrown away). The PNG is RGB,
// 8 bits, not interlaced, at zlib's default level; the TIFFs are RGB, 8 bits,
// in strips of 8 rows, LZW-compressed with the horizontal predictor (the usual
// choice of image editors) and uncompressed. Each run is a fresh process; its
// peak memory is read back from the kernel when it ends. After the timings
// the ratios of the medians and the peaks are printed against the goals: at
// least 20 times faster, under 40 MB.
//
// The export writes the three strip files of one pattern into a memory file
// system (/dev/shm), as the decoders write to /dev/null.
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

#include <png.h>
#include <tiffio.h>

#include "medianreporter.h"
#include "photo.h"
#include "process.h"

namespace {

using tavrenel::bench::Outcome;
using tavrenel::bench::runProcess;

constexpr int kWidth = 8000;
constexpr int kHeight = 6000;
constexpr double kSpeedGoal = 20.0;
constexpr double kMemoryGoalMB = 40.0;

std::string g_png;
std::string g_tiffLzw;
std::string g_tiffPlain;
std::string g_outFolder;
std::map<std::string, double> g_peakMB;

bool writePng(const std::string &path)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // The library's default error handling aborts: fine for a benchmark.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t(kWidth) * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            tavrenel::bench::photoPixel(x, y, row.data() + 3 * x);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool writeTiff(const std::string &path, bool lzw)
{
    TIFF *tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(kWidth));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(kHeight));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::uint32_t(8));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    if (lzw)
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    std::vector<std::uint8_t> row(std::size_t(kWidth) * 3);
    bool ok = true;
    for (int y = 0; y < kHeight && ok; ++y) {
        for (int x = 0; x < kWidth; ++x)
            tavrenel::bench::photoPixel(x, y, row.data() + 3 * x);
        ok = TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0) >= 0;
    }
    TIFFClose(tiff);
    return ok;
}

void measure(benchmark::State &state, const char *name, const std::vector<std::string> &command,
             bool quiet)
{
    if (command[0].empty()) {
        state.SkipWithError("program not found (Debian package netpbm)");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        const Outcome outcome = runProcess(command, quiet);
        if (!outcome.ok) {
            state.SkipWithError((command[0] + " failed").c_str());
            return;
        }
        peak = std::max(peak, outcome.maxRssMB);
    }
    state.counters["max_rss_MB"] = peak;
    g_peakMB[name] = std::max(g_peakMB[name], peak);
}

std::vector<std::string> exportOf(const std::string &picture)
{
    return {TAVRENEL_EXPORT, "--out", g_outFolder, picture};
}

void BM_ExportPng(benchmark::State &state)
{
    measure(state, "BM_ExportPng", exportOf(g_png), false);
}
void BM_PngtopnmWholeDecode(benchmark::State &state)
{
    measure(state, "BM_PngtopnmWholeDecode", {TAVRENEL_PNGTOPNM, g_png}, true);
}
void BM_ExportTiffLzw(benchmark::State &state)
{
    measure(state, "BM_ExportTiffLzw", exportOf(g_tiffLzw), false);
}
void BM_TifftopnmWholeDecodeLzw(benchmark::State &state)
{
    measure(state, "BM_TifftopnmWholeDecodeLzw", {TAVRENEL_TIFFTOPNM, g_tiffLzw}, true);
}
void BM_ExportTiffUncompressed(benchmark::State &state)
{
    measure(state, "BM_ExportTiffUncompressed", exportOf(g_tiffPlain), false);
}
void BM_TifftopnmWholeDecodeUncompressed(benchmark::State &state)
{
    measure(state, "BM_TifftopnmWholeDecodeUncompressed", {TAVRENEL_TIFFTOPNM, g_tiffPlain}, true);
}
BENCHMARK(BM_ExportPng)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngtopnmWholeDecode)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTiffLzw)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TifftopnmWholeDecodeLzw)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTiffUncompressed)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TifftopnmWholeDecodeUncompressed)->UseRealTime()->Unit(benchmark::kMillisecond);

// The comparisons with netpbm at the end, from the kept medians.
class ComparingReporter : public tavrenel::bench::MedianReporter
{
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n");
        compare("PNG", "BM_ExportPng", "pngtopnm", "BM_PngtopnmWholeDecode");
        compare("TIFF (LZW)", "BM_ExportTiffLzw", "tifftopnm", "BM_TifftopnmWholeDecodeLzw");
        compare("TIFF (uncompressed)", "BM_ExportTiffUncompressed", "tifftopnm",
                "BM_TifftopnmWholeDecodeUncompressed");
    }

private:
    void compare(const char *format, const char *exportName, const char *baseline,
                 const char *baselineName)
    {
        const auto exported = medians().find(exportName);
        const auto decoded = medians().find(baselineName);
        if (exported == medians().end() || decoded == medians().end())
            return;
        const double ratio = decoded->second / exported->second;
        const double peak = g_peakMB[exportName];
        std::printf("%s: tavrenel-export %.1f ms, peak %.1f MB; %s %.1f ms, peak %.1f MB; "
                    "%.1fx faster (goal %.0fx: %s), memory goal under %.0f MB: %s\n",
                    format, exported->second, peak, baseline, decoded->second,
                    g_peakMB[baselineName], ratio, kSpeedGoal,
                    ratio >= kSpeedGoal ? "met" : "not met", kMemoryGoalMB,
                    peak < kMemoryGoalMB ? "met" : "not met");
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
    QTemporaryDir memoryFolder(QStringLiteral("/dev/shm/tavrenel-bench-XXXXXX"));
    const QTemporaryDir &out = memoryFolder.isValid() ? memoryFolder : folder;
    g_outFolder = QFile::encodeName(out.path()).toStdString();
    g_png = QFile::encodeName(folder.filePath("big.png")).toStdString();
    g_tiffLzw = QFile::encodeName(folder.filePath("big-lzw.tif")).toStdString();
    g_tiffPlain = QFile::encodeName(folder.filePath("big.tif")).toStdString();
    std::fprintf(stderr, "Writing %d x %d PNG and TIFF pictures...\n", kWidth, kHeight);
    if (!writePng(g_png) || !writeTiff(g_tiffLzw, true) || !writeTiff(g_tiffPlain, false))
        return 1;
    for (const std::string &path : {g_png, g_tiffLzw, g_tiffPlain})
        std::fprintf(stderr, "%s: %.1f MB\n", path.c_str(),
                     double(QFile(QFile::decodeName(path.c_str())).size()) / 1e6);

    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
