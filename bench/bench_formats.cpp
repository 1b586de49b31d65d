// tavrenel-export run as a whole process on large JPEG, PNG, TIFF (LZW in
// strips), WebP (lossy) and GIF pictures, against other programs doing the
// same on the same files in the same run:
//   - the default export (the top-left 128 x 128) of 48-megapixel PNG and
//     TIFF pictures (8000 x 6000) against the program's own start
//     (`--version`): at most 1.5 times its processor time; beside it
//     `vips crop` of the same corner. The lossy WebP against `dwebp -crop`
//     of that corner: no slower. The JPEG beside `djpeg -crop`, the start
//     and `vips crop`. At most 40 MB each;
//   - the same corner of 1, 12 and 48 megapixel PNG, TIFF and WebP
//     pictures: the time must not grow with the picture (the three within
//     10 % of each other); the JPEG's shown beside them;
//   - `--fit` (the whole picture on the screen) of the 48-megapixel pictures
//     and of a 12-megapixel GIF (4000 x 3000) against
//     `vipsthumbnail -s 128`: no slower, at most 40 MB (beside the JPEG,
//     `djpeg -scale 1/8`).
// The times are processor times (user and system), medians of the
// repetitions; see processbench.h. A peer that is not installed is skipped
// with a message. The outputs go into a memory file system (/dev/shm) when
// there is one.
#include <string>
#include <utility>
#include <vector>

#include "photofiles.h"
#include "processbench.h"

namespace {

using namespace tavrenel::bench;

constexpr double kStartGoal = 1.5;
constexpr double kMemoryGoalMB = 40.0;
constexpr double kFlatness = 0.10;

const PhotoFormat kTopLeftFormats[] = {PhotoFormat::Jpeg, PhotoFormat::Png, PhotoFormat::TiffLzw,
                                       PhotoFormat::WebpLossy};

int exportLargePictures()
{
    PhotoSet photos;
    if (!photos.valid())
        return 1;
    // 1, 12 and 48 megapixels; a 12-megapixel GIF.
    for (const auto &[width, height] : {std::pair{1152, 864}, {4000, 3000}, {8000, 6000}})
        for (PhotoFormat format : kTopLeftFormats)
            photos.add(format, width, height);
    const std::string gif = photos.add(PhotoFormat::Gif, 4000, 3000);
    if (!photos.write())
        return 1;
    const std::string errors = photos.errorFile();
    const auto exportOf = [&](std::vector<std::string> options, const std::string &key) {
        options.insert(options.begin(), {TAVRENEL_EXPORT, "--out", photos.out()});
        options.push_back(photos.path(key));
        return Command{options, {}};
    };
    const auto bench = [&](const std::string &name, const Command &command) {
        registerProcess(name, command, errors);
    };

    const std::string start = "start/none/tavrenel-export--version";
    bench(start, Command{{TAVRENEL_EXPORT, "--version"}, {}});
    std::vector<Goal> goals;
    std::vector<Flatness> flatness;
    for (PhotoFormat format : kTopLeftFormats) {
        const std::string kind = nameOf(format).name;
        // A JPEG's rows cannot be skipped within (without restart markers),
        // so its corner costs more in a wider picture: shown, not judged.
        Flatness flat{kind + " top-left", {}, format == PhotoFormat::Jpeg ? 0.0 : kFlatness};
        for (const char *size : {"1MP", "12MP", "48MP"}) {
            const std::string name = "topleft/" + kind + "-" + size + "/tavrenel-export";
            bench(name, exportOf({}, kind + "-" + size));
            flat.subjects.push_back(name);
        }
        flatness.push_back(flat);
        const std::string key = kind + "-48MP", file = photos.path(key);
        const std::string label = kind + " 8000x6000, top-left";
        const std::string exported = "topleft/" + key + "/tavrenel-export";
        const std::string vips = "topleft/" + key + "/vips-crop";
        if (format != PhotoFormat::WebpLossy)
            bench(vips, peer("vips", "libvips-tools",
                             {"crop", file, photos.out() + "/out.v", "0", "0", "128", "128"}));
        if (format == PhotoFormat::WebpLossy) {
            const std::string dwebp = "topleft/" + key + "/dwebp-crop";
            bench(dwebp, peer("dwebp", "webp",
                              {"-crop", "0", "0", "128", "128", file, "-ppm", "-o", "/dev/null"}));
            goals.push_back({label, exported, dwebp, 1.0, kMemoryGoalMB, {start}});
        } else if (format == PhotoFormat::Jpeg) {
            const std::string djpeg = "topleft/" + key + "/djpeg-crop";
            bench(djpeg, peer("djpeg", "libjpeg-turbo-progs",
                              {"-crop", "128x128+0+0", "-outfile", "/dev/null", file}));
            goals.push_back({label, exported, djpeg, 0.0, kMemoryGoalMB, {start, vips}});
        } else {
            goals.push_back({label, exported, start, kStartGoal, kMemoryGoalMB, {vips}});
        }
    }
    for (const std::string &key : {std::string("jpeg-48MP"), std::string("png-48MP"),
                                   std::string("tiff-48MP"), std::string("webp-48MP"), gif}) {
        const std::string road = "fit/" + key + "/";
        bench(road + "tavrenel-export--fit", exportOf({"--fit"}, key));
        bench(road + "vipsthumbnail",
              peer("vipsthumbnail", "libvips-tools",
                   {photos.path(key), "-s", "128", "-o", photos.out() + "/thumbnail.png"}));
        Goal goal{key + ", fit",          road + "tavrenel-export--fit",
                  road + "vipsthumbnail", 1.0,
                  kMemoryGoalMB,          {}};
        if (key == "jpeg-48MP") {
            bench(road + "djpeg-scale-1-8",
                  peer("djpeg", "libjpeg-turbo-progs",
                       {"-scale", "1/8", "-outfile", "/dev/null", photos.path(key)}));
            goal.others.push_back(road + "djpeg-scale-1-8");
        }
        goals.push_back(goal);
    }

    GoalReporter reporter(goals, flatness);
    runBenchmarks(&reporter);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return processBenchmarkMain(argc, argv, 5, exportLargePictures);
}
