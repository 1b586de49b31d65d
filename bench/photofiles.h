#pragma once

// The benchmarks' photo-like pictures in every format the programs read,
// written by the write_photos program (the test pictures' photo_maker.h).
#include "pictures/photo_maker.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace tavrenel::bench {

using testpictures::kPhotoFormats;
using testpictures::nameOf;
using testpictures::PhotoFormat;
using testpictures::PhotoFormatName;

struct PhotoFile
{
    PhotoFormat format;
    int width, height;
    std::string path;
};

// Writes the pictures in a write_photos process of their own: this process
// loads no codec, and its memory stays as it was (process.h); false when one
// cannot be written.
bool writePhotos(const std::vector<PhotoFile> &photos);

// The pictures of one benchmark run, in a temporary folder, and the folder
// the measured programs write into: a memory file system (/dev/shm) when
// there is one, so that writing their few small files costs little.
class PhotoSet
{
public:
    PhotoSet();
    bool valid() const { return m_folder.isValid(); }
    // The folder the programs write into, and a file there for their messages.
    const std::string &out() const { return m_out; }
    std::string errorFile() const { return m_out + "/errors.txt"; }

    // Adds a picture to write, known by its key (png-48MP: the format's
    // name, then its megapixels rounded); returns the key.
    std::string add(PhotoFormat format, int width, int height);
    // The file of a picture added, by key.
    std::string path(const std::string &key) const;
    // Writes every picture added (writePhotos) and prints its size.
    bool write() const;

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_memoryFolder;
    std::string m_out;
    std::vector<std::string> m_keys;
    std::vector<PhotoFile> m_photos;
};

} // namespace tavrenel::bench
