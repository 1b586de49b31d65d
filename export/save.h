#pragma once

#include "export/handset.h"
#include "preview/strips.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tavrenel::exporting {

// One file to be written: where it goes and every byte it must hold.
struct OutputFile
{
    QString path;
    QByteArray bytes;
};

// "title" + N + ".ani" and the like, N being the zero-based pattern index.
QString stripFileName(preview::Strip strip, int patternIndex);

// A name inside a folder, with native separators. A folder that already ends
// in a separator (a root) does not get a second one.
QString pathInFolder(const QString &folder, const QString &name);

// The three strip files of one pattern, packed, in the order they are always
// written: title, background, soft-key.
std::vector<OutputFile> stripFiles(const QString &folder, const preview::StripSet &strips,
                                   int patternIndex, Dithering dithering = Dithering::None);

// The same from the packed screen of the strips (see handsetValues).
std::vector<OutputFile> stripFiles(const QString &folder, const Rgb565Picture &screen,
                                   int patternIndex);

// Writes every file or none of them. Each file is first written completely
// beside its target; only when all are complete and every target has been
// checked are the targets replaced. On failure no target changes, nothing
// temporary is left, and tavrenel::Error carries "Cannot create file <path>"
// (a file that cannot be created or replaced) or "Stream write error" (a
// write that stops short, such as a full disk).
void writeWholeOrNothing(const std::vector<OutputFile> &files);

// The save of one pattern's strip files into a folder, whole or not at all.
void saveStripFiles(const QString &folder, const preview::StripSet &strips, int patternIndex,
                    Dithering dithering = Dithering::None);

} // namespace tavrenel::exporting
