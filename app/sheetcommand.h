#pragma once

#include "app/dialogs.h"
#include "handset/dithering.h"
#include "preview/strips.h"

class QWidget;

namespace tavrenel::app {

// The file the sheet dialog offers the first time, in the folder given (the
// user's home folder when empty).
QString defaultSheetPath(const QString &folder);

// File > Export preview sheet: asks for a PNG file (the last one chosen
// offered again; the answer is kept in request) and writes the preview sheet
// of the strips at the dithering there, whole or not at all: the same bytes
// as tavrenel-export --sheet. Cancel writes nothing. A failure is thrown as
// tavrenel::Error for the caller's error box.
void exportPreviewSheet(QWidget *window, Dialogs &dialogs, SaveFileRequest &request,
                        const preview::StripSet &strips, handset::Dithering dithering);

} // namespace tavrenel::app
