#include "export/save.h"

#include "base/error.h"
#include "export/rgb565.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace tavrenel::exporting {

namespace {

[[noreturn]] void cannotCreate(const QString &path)
{
    throw Error(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path)));
}

[[noreturn]] void writeError()
{
    throw Error(QStringLiteral("Stream write error"));
}

// What can still go wrong between a complete temporary file and its rename,
// checked for every target before the first one is replaced.
bool canReplace(const QString &path)
{
    const QFileInfo target(path);
    if (target.isDir())
        return false;
    if (target.exists() && !target.isWritable())
        return false;
    const QFileInfo folder(target.absolutePath());
    return folder.isDir() && folder.isWritable();
}

} // namespace

QString stripFileName(preview::Strip strip, int patternIndex)
{
    return QStringLiteral("%1%2.ani")
        .arg(QLatin1String(preview::geometry(strip).stem))
        .arg(patternIndex);
}

QString pathInFolder(const QString &folder, const QString &name)
{
    QString path = QDir::toNativeSeparators(folder);
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path + name;
}

std::vector<OutputFile> stripFiles(const QString &folder, const preview::StripSet &strips,
                                   int patternIndex, Dithering dithering)
{
    if (dithering != Dithering::None)
        return stripFiles(folder, handsetValues(strips, dithering), patternIndex);
    std::vector<OutputFile> files;
    for (const preview::StripGeometry &g : preview::kStrips)
        files.push_back({pathInFolder(folder, stripFileName(g.strip, patternIndex)),
                         BitmapToRGB565(strips.adjusted(g.strip))});
    return files;
}

std::vector<OutputFile> stripFiles(const QString &folder, const Rgb565Picture &screen,
                                   int patternIndex)
{
    std::vector<OutputFile> files;
    for (const preview::StripGeometry &g : preview::kStrips)
        files.push_back({pathInFolder(folder, stripFileName(g.strip, patternIndex)),
                         stripBytes(screen, g.strip)});
    return files;
}

void writeWholeOrNothing(const std::vector<OutputFile> &files)
{
    // An uncommitted QSaveFile removes its temporary file when destroyed, so
    // every early exit below leaves the folder as it was.
    std::vector<std::unique_ptr<QSaveFile>> pending;
    for (const OutputFile &file : files) {
        auto out = std::make_unique<QSaveFile>(file.path);
        // Unbuffered, so that a write cut short by the file system shows in
        // write()'s count here rather than in a later flush.
        if (!out->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            cannotCreate(file.path);
        if (out->write(file.bytes) != file.bytes.size() || out->error() != QFileDevice::NoError)
            writeError();
        pending.push_back(std::move(out));
    }

    for (const OutputFile &file : files)
        if (!canReplace(file.path))
            cannotCreate(file.path);

    for (std::size_t i = 0; i < pending.size(); ++i)
        if (!pending[i]->commit())
            cannotCreate(files[i].path);
}

void saveStripFiles(const QString &folder, const preview::StripSet &strips, int patternIndex,
                    Dithering dithering)
{
    writeWholeOrNothing(stripFiles(folder, strips, patternIndex, dithering));
}

} // namespace tavrenel::exporting
