#pragma once

#include "export/wholewriter.h"
#include "handset/dithering.h"
#include "handset/rgb565.h"
#include "preview/strips.h"

#include <QString>

#include <vector>

namespace tavrenel::exporting {

// A name inside a folder, with native separators. A folder that already ends
// in a separator (a root) does not get a second one.
QString pathInFolder(const QString &folder, const QString &name);

// The three strip files of one pattern from the packed screen of the strips
// (handset::handsetValues), in the order they are always written: title,
// background, soft-key.
std::vector<OutputFile> stripFiles(const QString &folder, const handset::Rgb565Picture &screen,
                                   int patternIndex);

// The same from the strips: their screen packed with the dithering, then
// each strip's rows.
std::vector<OutputFile> stripFiles(const QString &folder, const preview::StripSet &strips,
                                   int patternIndex,
                                   handset::Dithering dithering = handset::Dithering::None);

// The save of one pattern's strip files into a folder, whole or not at all.
void saveStripFiles(const QString &folder, const preview::StripSet &strips, int patternIndex,
                    handset::Dithering dithering = handset::Dithering::None,
                    const ReplaceFile &replace = replaceFile);

} // namespace tavrenel::exporting
