// Writes the benchmarks' photo-like pictures (pictures/photo_maker.h), so that
// the benchmark programs themselves never load the codecs nor Qt Gui: a child
// they start inherits their peak resident memory as its own starting peak
// (process.h), which would inflate every small program's figure.
//
// Usage: write_photos FORMAT WIDTH HEIGHT PATH [FORMAT WIDTH HEIGHT PATH]...
//        (FORMAT: jpeg, bmp, png, tiff, webp or gif)
#include "pictures/photo_maker.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 5 || (argc - 1) % 4 != 0) {
        std::fprintf(stderr, "usage: write_photos FORMAT WIDTH HEIGHT PATH...\n");
        return 2;
    }
    for (int i = 1; i < argc; i += 4) {
        const testpictures::PhotoFormatName *format = nullptr;
        for (const testpictures::PhotoFormatName &name : testpictures::kPhotoFormats)
            if (std::strcmp(name.name, argv[i]) == 0)
                format = &name;
        const int width = std::atoi(argv[i + 1]);
        const int height = std::atoi(argv[i + 2]);
        if (!format || width <= 0 || height <= 0) {
            std::fprintf(stderr, "write_photos: no picture %s %s x %s\n", argv[i], argv[i + 1],
                         argv[i + 2]);
            return 2;
        }
        if (!testpictures::writePhoto(format->format, QFile::decodeName(argv[i + 3]), width,
                                      height)) {
            std::fprintf(stderr, "write_photos: cannot write %s\n", argv[i + 3]);
            return 1;
        }
    }
    return 0;
}
