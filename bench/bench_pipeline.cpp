// Strip adjustment, composition and a whole re-split, against the same
// adjustment written with QImage::pixel()/setPixel().
#include "base/bitmap.h"
#include "colour/adjust.h"
#include "colour/hls.h"
#include "export/pipeline.h"
#include "preview/compose.h"
#include "preview/strips.h"

#include <benchmark/benchmark.h>

#include "benchmain.h"

using namespace tavrenel;

namespace {

// A deterministic photo-like screen: smooth gradients with some texture, so
// neighbouring pixels mostly differ.
QImage sampleScreen()
{
    // For example, x = 10 and y = 5 give R = 25, G = 10 + 100/64 = 11 and B = 85; the & 255 wraps
    // each channel into range.
    QImage image(128, 128, kBitmapFormat);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            image.setPixel(
                x, y, qRgb((x * 2 + y) & 255, (y * 2 + (x * x) / 64) & 255, (x * 7 + y * 3) & 255));
    return image;
}

QImage sampleOverlay()
{
    // A white overlay with dark lines on every other row from 20 to 108, spanning x 8 to 119.
    QImage overlay = whiteBitmap({128, 128});
    for (int y = 20; y < 110; y += 2)
        for (int x = 8; x < 120; ++x)
            overlay.setPixel(x, y, qRgb(10, 20, 30));
    return overlay;
}

// The per-pixel reference: each pixel is read with pixel(), converted to HLS, shifted in lightness
// by `offset`, converted back and written with setPixel().
QImage naiveShift(const QImage &strip, int offset)
{
    QImage out(strip.size(), kBitmapFormat);
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x) {
            const QRgb p = strip.pixel(x, y);
            colour::ColourWork cw;
            cw.R = qRed(p);
            cw.G = qGreen(p);
            cw.B = qBlue(p);
            colour::RGBtoHLS(cw);
            cw.L += offset;
            colour::HLStoRGB(cw);
            out.setPixel(x, y, qRgb(cw.R, cw.G, cw.B));
        }
    }
    return out;
}

void perPixel(benchmark::State &state, int pixels)
{
    // The counter with kIsRate and kInvert divides the pixel count by the elapsed time and inverts
    // it, giving time per pixel.
    state.SetItemsProcessed(state.iterations() * pixels);
    state.counters["ns_per_pixel"] =
        benchmark::Counter(double(state.iterations()) * pixels,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Adjust(benchmark::State &state)
{
    // The three heights 20, 90 and 18 add up to 128, the screen's height.
    const int height = int(state.range(0));
    const QImage strip = sampleScreen().copy(0, 0, 128, height);
    for (auto _ : state)
        benchmark::DoNotOptimize(colour::shiftLightness(strip, 37));
    perPixel(state, 128 * height);
}
BENCHMARK(BM_Adjust)->Arg(20)->Arg(90)->Arg(18);

void BM_AdjustNaivePixelApi(benchmark::State &state)
{
    const int height = int(state.range(0));
    const QImage strip = sampleScreen().copy(0, 0, 128, height);
    for (auto _ : state)
        benchmark::DoNotOptimize(naiveShift(strip, 37));
    perPixel(state, 128 * height);
}
BENCHMARK(BM_AdjustNaivePixelApi)->Arg(20)->Arg(90)->Arg(18);

void BM_Compose(benchmark::State &state)
{
    preview::StripSet strips;
    // The strips are cut once outside the loop, so only composition is timed.
    strips.cut(sampleScreen());
    const QImage overlay = sampleOverlay();
    // `target` is reused across iterations and filled by composePreviewInto each time.
    QImage target;
    for (auto _ : state) {
        preview::composePreviewInto(target, strips, overlay);
        benchmark::DoNotOptimize(target.constBits());
    }
    perPixel(state, 128 * 128);
}
BENCHMARK(BM_Compose);

// A whole re-split: the strips cut from the screen and adjusted by reSplit,
// then composed under the overlay.
template <typename ReSplit> void reSplitAndCompose(benchmark::State &state, ReSplit reSplit)
{
    const QImage screen = sampleScreen();
    const QImage overlay = sampleOverlay();
    preview::StripSet strips;
    QImage target;
    for (auto _ : state) {
        reSplit(strips, screen);
        preview::composePreviewInto(target, strips, overlay);
        benchmark::DoNotOptimize(target.constBits());
    }
    perPixel(state, 128 * 128);
}

void BM_ReSplit(benchmark::State &state)
{
    reSplitAndCompose(state, [](preview::StripSet &strips, const QImage &screen) {
        // The same three offsets that the naive version applies one strip at a time.
        exporting::cutAndAdjust(strips, screen, {25, -40, 10});
    });
}
BENCHMARK(BM_ReSplit);

void BM_ReSplitNaive(benchmark::State &state)
{
    reSplitAndCompose(state, [](preview::StripSet &strips, const QImage &screen) {
        strips.cut(screen);
        strips.TitleAdjusted = naiveShift(strips.TitleSource, 25);
        strips.BackgrndAdjusted = naiveShift(strips.BackgrndSource, -40);
        strips.SoftAdjusted = naiveShift(strips.SoftSource, 10);
    });
}
BENCHMARK(BM_ReSplitNaive);

} // namespace

// Empty options: the defaults of benchmarkMain.
int main(int argc, char **argv)
{
    return tavrenel::bench::benchmarkMain(argc, argv, {});
}
