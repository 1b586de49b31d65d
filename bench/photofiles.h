#pragma once

// The benchmarks' photo-like pictures (photo.h) in every format the programs
// read, written with each format's own library straight into a file.
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace tavrenel::bench {

enum class PhotoFormat {
    Jpeg,      // baseline, quality 90, 4:2:0
    Bitmap,    // 24 bits, bottom-up
    Png,       // RGB, 8 bits, not interlaced, zlib's default level
    TiffLzw,   // RGB, 8 bits, strips of 8 rows, LZW with the horizontal predictor
    WebpLossy, // quality 80
    Gif,       // one frame, a 252-colour cube
};

struct PhotoFormatName
{
    PhotoFormat format;
    const char *name;   // for benchmark names: png, tiff, ...
    const char *suffix; // the file name ending tavrenel-export knows it by
};

inline constexpr PhotoFormatName kPhotoFormats[] = {
    {PhotoFormat::Jpeg, "jpeg", "jpg"},       {PhotoFormat::Bitmap, "bmp", "bmp"},
    {PhotoFormat::Png, "png", "png"},         {PhotoFormat::TiffLzw, "tiff", "tif"},
    {PhotoFormat::WebpLossy, "webp", "webp"}, {PhotoFormat::Gif, "gif", "gif"},
};

const PhotoFormatName &nameOf(PhotoFormat format);

// Writes a width x height picture. A lossy WebP is encoded from the whole
// picture in memory (libwebp has no row interface): over 200 MB at 48
// megapixels, so write in a child process (process.h, inChild).
bool writePhoto(PhotoFormat format, const std::string &path, int width, int height);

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
    // Writes every picture added, in a child process, and prints its size.
    bool write() const;

private:
    struct Photo
    {
        PhotoFormat format;
        int width, height;
        std::string key, path;
    };
    QTemporaryDir m_folder;
    QTemporaryDir m_memoryFolder;
    std::string m_out;
    std::vector<Photo> m_photos;
};

} // namespace tavrenel::bench
