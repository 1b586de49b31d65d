// Placing large pictures on the screen as users do, with tavrenel-export run
// as a whole process: --fit, --fill, --scale 0.25 (four times as much of the
// picture, from its top-left corner) and --rotate 90 (at 1:1, so the screen
// shows the picture's bottom-left corner), for every format the program
// reads: 48-megapixel (8000 x 6000) JPEG, bitmap, PNG, TIFF (LZW in strips)
// and lossy WebP pictures, and a 12-megapixel (4000 x 3000) GIF. Each is held
// against `vipsthumbnail -s 128` of the same file (a whole picture made
// small, as --fit does), and the JPEG also against `djpeg -scale 1/8`.
// Goals: --fit and --fill no slower than vipsthumbnail; every placement
// within 40 MB. The times are processor times (user and system), medians of
// the repetitions; see processbench.h.
#include <string>
#include <utility>
#include <vector>

#include "photofiles.h"
#include "processbench.h"

namespace {

using namespace tavrenel::bench;

constexpr double kMemoryGoalMB = 40.0;

struct Placement
{
    const char *name;
    std::vector<std::string> options;
    bool speedGoal; // held to be no slower than vipsthumbnail
};

const Placement kPlacements[] = {
    {"fit", {"--fit"}, true},
    {"fill", {"--fill"}, true},
    {"scale-0.25", {"--scale", "0.25"}, false},
    {"turned-90", {"--rotate", "90"}, false},
};

int placeLargePictures()
{
    PhotoSet photos;
    if (!photos.valid())
        return 1;
    std::vector<std::pair<PhotoFormat, std::string>> pictures;
    for (const PhotoFormatName &format : kPhotoFormats) {
        const bool gif = format.format == PhotoFormat::Gif;
        pictures.emplace_back(format.format,
                              photos.add(format.format, gif ? 4000 : 8000, gif ? 3000 : 6000));
    }
    if (!photos.write())
        return 1;
    const std::string errors = photos.errorFile();

    std::vector<Goal> goals;
    for (const auto &[format, key] : pictures) {
        const std::string road = "place/" + key + "/", file = photos.path(key);
        const std::string thumbnail = road + "vipsthumbnail";
        registerProcess(thumbnail,
                        peer("vipsthumbnail", "libvips-tools",
                             {file, "-s", "128", "-o", photos.out() + "/thumbnail.png"}),
                        errors);
        std::vector<std::string> others;
        if (format == PhotoFormat::Jpeg) {
            others.push_back(road + "djpeg-scale-1-8");
            registerProcess(others.back(),
                            peer("djpeg", "libjpeg-turbo-progs",
                                 {"-scale", "1/8", "-outfile", "/dev/null", file}),
                            errors);
        }
        for (const Placement &placement : kPlacements) {
            std::vector<std::string> command{TAVRENEL_EXPORT, "--out", photos.out()};
            command.insert(command.end(), placement.options.begin(), placement.options.end());
            command.push_back(file);
            const std::string name = road + "tavrenel-export-" + placement.name;
            registerProcess(name, Command{command, {}}, errors);
            goals.push_back({key + ", " + placement.name, name, thumbnail,
                             placement.speedGoal ? 1.0 : 0.0, kMemoryGoalMB, others});
        }
    }

    GoalReporter reporter(goals);
    runBenchmarks(&reporter);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return processBenchmarkMain(argc, argv, 3, placeLargePictures);
}
