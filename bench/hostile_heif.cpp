// The hostile HEIF files: grids that list one small tile over and over for a
// huge picture, and pictures whose declared size is far beyond their data.
#include "hostile.h"

#include "pictures/common.h"
#include "pictures/heif_maker.h"

#include <QFile>
#include <QImage>

#include <exception>

namespace tavrenel::bench {

namespace {

// A flat grey picture: it codes to almost nothing however large it is.
QImage flat(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(120, 130, 140));
    return image;
}

bool write(const std::string &path, const QImage &picture, const testpictures::HeifForm &form)
{
    try {
        return testpictures::saveFile(QFile::decodeName(path.c_str()),
                                      testpictures::encodeHeif(picture, form));
    } catch (const std::exception &) {
        return false;
    }
}

// The grid of `grid` whose tiles are all one flat tile of `tile`.
HostileFile repeatedTile(const char *name, const char *stem, QSize tile, QSize grid,
                         std::string refusal = {})
{
    return {name, std::string(stem) + ".heic",
            [tile, grid](const std::string &path) {
                testpictures::HeifForm form;
                form.repeated = grid;
                return write(path, flat(tile), form);
            },
            std::move(refusal)};
}

} // namespace

std::vector<HostileFile> hostileHeifFiles()
{
    return {
        // 65280 tiles (a reference lists at most 65535): the top-left needs
        // 4 of them, --fit all (refused).
        repeatedTile("HEIF grid 16384 x 16320 listing one 64 x 64 tile 65280 times",
                     "heif-grid-of-one-tile-16384", {64, 64}, {16384, 16320}),
        // 128 tiles of 512 x 512 make 2^25 pixels, the cap: --fit decodes
        // them all.
        repeatedTile("HEIF grid 8192 x 4096 listing one 512 x 512 tile (at the cap)",
                     "heif-grid-at-the-cap", {512, 512}, {8192, 4096}),
        repeatedTile("HEIF grid 65535 x 65280 of one 256 x 256 tile", "heif-grid-65535", {256, 256},
                     {65535, 65280}),
        // A picture that is not a grid is decoded whole: 2^24 pixels is the cap.
        {"HEIF picture 4096 x 4096, flat (at the cap)",
         "heif-single-at-the-cap.heic",
         [](const std::string &path) {
             return write(path, flat({4096, 4096}), {});
         },
         {}},
        // The decoder decodes the size the coded picture's parameters give.
        {"HEIF picture declaring 64 x 64 that codes 8192 x 8192",
         "heif-declares-less-than-it-codes.heic",
         [](const std::string &path) {
             testpictures::HeifForm form;
             form.declared = {64, 64};
             return write(path, flat({8192, 8192}), form);
         },
         "HEIF image is not valid"},
        {"HEIF picture 4096 x 4104, flat (past the cap)", "heif-single-past-the-cap.heic",
         [](const std::string &path) {
             return write(path, flat({4096, 4104}), {});
         },
         "HEIF image is not valid"},
    };
}

} // namespace tavrenel::bench
