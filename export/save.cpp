/*
 * Builds one pattern's strip files and hands them to writeWholeOrNothing. The strips are packed
 * once into an RGB565 screen with the chosen dithering. Each entry of preview::kStrips then gives
 * a path in the folder and that strip's bytes.
 */
#include "export/save.h"

#include "handset/screenview.h"
#include "handset/stripfile.h"

#include <QDir>

namespace tavrenel::exporting {

QString pathInFolder(const QString &folder, const QString &name)
{
    QString path = QDir::toNativeSeparators(folder);
    // A root such as / already ends in the separator; adding another would give //name.
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path + name;
}

std::vector<OutputFile> stripFiles(const QString &folder, const handset::Rgb565Picture &screen,
                                   int patternIndex)
{
    std::vector<OutputFile> files;
    for (const preview::StripGeometry &g : preview::kStrips)
        files.push_back({pathInFolder(folder, handset::stripFileName(g.strip, patternIndex)),
                         handset::stripBytes(screen, g.strip)});
    return files;
}

std::vector<OutputFile> stripFiles(const QString &folder, const preview::StripSet &strips,
                                   int patternIndex, handset::Dithering dithering)
{
    return stripFiles(folder, handset::handsetValues(strips, dithering), patternIndex);
}

void saveStripFiles(const QString &folder, const preview::StripSet &strips, int patternIndex,
                    handset::Dithering dithering, const ReplaceFile &replace)
{
    // All paths and bytes exist before any write begins, so a packing failure leaves the folder
    // untouched.
    writeWholeOrNothing(stripFiles(folder, strips, patternIndex, dithering), replace);
}

} // namespace tavrenel::exporting
