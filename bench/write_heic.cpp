// Writes the HEIC benchmarks' picture: a photo-like grid of 512 x 512 tiles as
// phones write it (pictures/heif_maker.h), in a process of its own so that
// the benchmark program loads neither libheif nor Qt Gui (see write_photos).
//
// Usage: write_heic WIDTH HEIGHT PATH
#include "pictures/heif_maker.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: write_heic WIDTH HEIGHT PATH\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    if (width <= 0 || height <= 0 ||
        !testpictures::writeHeifPhoto(QFile::decodeName(argv[3]), width, height)) {
        std::fprintf(stderr, "write_heic: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
