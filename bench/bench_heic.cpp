// A 12-megapixel HEIC as phones write it (4032 x 3024 in a grid of 512 x 512
// tiles), through tavrenel-export as a whole process: the default road (the
// top-left 128 x 128, so one tile is decoded) and --fit (every tile), held
// against heif-convert decoding the whole picture (to Y4M, so that no PNG
// encoder is timed) in the same run. Goals for the default road: within
// 0.5 s of processor time and 60 MB. The times are processor times (user
// and system), medians of the repetitions; see processbench.h.
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "processbench.h"

namespace {

using namespace tavrenel::bench;

constexpr int kWidth = 4032;
constexpr int kHeight = 3024;
constexpr double kTimeGoalMs = 500.0;
constexpr double kMemoryGoalMB = 60.0;

const char *const kTopLeft = "heic/12MP-grid/tavrenel-export";
const char *const kFit = "heic/12MP-grid/tavrenel-export-fit";
const char *const kWhole = "heic/12MP-grid/heif-convert";

// The goals' table, and the default road's processor time against its goal.
class HeicReporter : public GoalReporter
{
public:
    using GoalReporter::GoalReporter;

    void Finalize() override
    {
        GoalReporter::Finalize();
        const double t = ms(kTopLeft);
        if (t < 0)
            return;
        std::printf("Top-left of the 12 MP grid: %.1f ms processor time (goal <= %.0f ms: %s)\n", t,
                    kTimeGoalMs, t <= kTimeGoalMs ? "met" : "NOT MET");
    }
};

int heic()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const std::string out = folder.path().toStdString();
    const std::string picture = out + "/photo.heic";
    if (!runProcess({TAVRENEL_WRITE_HEIC, std::to_string(kWidth), std::to_string(kHeight), picture})
             .ok) {
        std::fprintf(stderr, "cannot write %s\n", picture.c_str());
        return 1;
    }
    const std::string errors = out + "/errors.txt";
    registerProcess(kTopLeft, Command{{TAVRENEL_EXPORT, "--out", out, picture}, {}}, errors);
    registerProcess(kFit, Command{{TAVRENEL_EXPORT, "--fit", "--out", out, picture}, {}}, errors);
    registerProcess(kWhole, peer("heif-convert", "libheif-examples", {picture, out + "/whole.y4m"}),
                    errors);
    HeicReporter reporter({{"12 MP grid, top-left", kTopLeft, kWhole, 0.0, kMemoryGoalMB, {}},
                           {"12 MP grid, fit", kFit, kWhole, 0.0, 0.0, {}}});
    runBenchmarks(&reporter);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return processBenchmarkMain(argc, argv, 7, heic);
}
