#pragma once

#include "app/dialogs.h"
#include "app/pathshort.h"
#include "handset/dithering.h"
#include "preview/strips.h"

#include <QString>

class QWidget;

namespace tavrenel::app {

// The folder dialog's title for a pattern index N (0-3), its line break
// written as line feed + carriage return.
QString saveFolderTitle(int patternIndex);

// The report after a save; the folder as already shortened for display.
QString savedMessage(int patternIndex, const QString &shortFolder);

// The width the folder is shortened to in the report, in pixels.
constexpr int kSavedFolderWidth = 320;

// The save command: sets the folder dialog's title, asks for a folder (the
// one chosen last time preselected; the answer is kept in sd for the next
// time), writes the three adjusted strips of the pattern there, whole or not
// at all, and reports the folder, shortened as it would be drawn in the
// window's font. Cancel writes and shows nothing. A failure is thrown as
// tavrenel::Error for the caller's error box.
void saveStrips(QWidget *window, Dialogs &dialogs, FolderRequest &sd,
                const preview::StripSet &strips, int patternIndex,
                handset::Dithering dithering = handset::Dithering::None);

// The same, measuring the folder with the given width function.
void saveStrips(QWidget *window, Dialogs &dialogs, FolderRequest &sd,
                const preview::StripSet &strips, int patternIndex, const TextWidth &width,
                handset::Dithering dithering = handset::Dithering::None);

} // namespace tavrenel::app
