/*
 * Builds the set of benchmark photos. The constructor picks the output folder: the memory folder
 * when it could be made, otherwise the picture folder. add records each picture's key and file in
 * two parallel vectors, path looks a key up, and write hands every picture to one write_photos
 * process and prints each file's size.
 */
#include "photofiles.h"

#include <QFile>

#include <cmath>
#include <cstdio>

#include "process.h"

namespace tavrenel::bench {

bool writePhotos(const std::vector<PhotoFile> &photos)
{
    // Each picture adds four arguments after the program: format name, width, height and path.
    std::vector<std::string> command{TAVRENEL_WRITE_PHOTOS};
    for (const PhotoFile &photo : photos)
        command.insert(command.end(), {nameOf(photo.format).name, std::to_string(photo.width),
                                       std::to_string(photo.height), photo.path});
    return runProcess(command).ok;
}

PhotoSet::PhotoSet() : m_memoryFolder(QStringLiteral("/dev/shm/tavrenel-bench-XXXXXX"))
{
    m_out = QFile::encodeName((m_memoryFolder.isValid() ? m_memoryFolder : m_folder).path())
                .toStdString();
}

std::string PhotoSet::add(PhotoFormat format, int width, int height)
{
    // For example, 8000 x 6000 gives 48 and the key png-48MP. Equal formats and rounded megapixels
    // give equal keys, and path then returns the first.
    const std::string key = std::string(nameOf(format).name) + "-" +
                            std::to_string(std::lround(double(width) * height / 1e6)) + "MP";
    const QString name = QString::fromStdString(key) + u'.' + QLatin1String(nameOf(format).suffix);
    m_keys.push_back(key);
    m_photos.push_back(
        {format, width, height, QFile::encodeName(m_folder.filePath(name)).toStdString()});
    return key;
}

std::string PhotoSet::path(const std::string &key) const
{
    // The index into m_keys also indexes m_photos, because add pushes to both together.
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key)
            return m_photos[i].path;
    return {};
}

bool PhotoSet::write() const
{
    std::fprintf(stderr, "Writing the pictures...\n");
    const bool written = writePhotos(m_photos);
    // Sizes are printed whether or not writing succeeded.
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        std::fprintf(stderr, "  %s: %.1f MB\n", m_keys[i].c_str(),
                     double(QFile(QFile::decodeName(m_photos[i].path.c_str())).size()) / 1e6);
    return written;
}

} // namespace tavrenel::bench
