#pragma once

#include "export/wholewriter.h"
#include "handset/screenview.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tavrenel::exporting {

// The picture as PNG bytes. Throws Error "Stream write error" when it cannot
// be encoded.
QByteArray pngBytes(const QImage &image);

// The preview sheet of the screens (handset/sheet.h) as a PNG file at path,
// enlarged zoom times. Both programs write the sheet through this one call.
OutputFile previewSheetFile(const QString &path, const handset::ShownScreens &screens,
                            int zoom = 1);

} // namespace tavrenel::exporting
