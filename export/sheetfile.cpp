/*
 * Encodes a picture as PNG into memory through a QBuffer, and wraps the preview sheet as an
 * OutputFile for writeWholeOrNothing.
 */
#include "export/sheetfile.h"

#include "base/error.h"
#include "handset/sheet.h"

#include <QBuffer>

namespace tavrenel::exporting {

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode gets the same message as a failed file write.
    if (!image.save(&buffer, "PNG"))
        throw Error(QStringLiteral("Stream write error"));
    return bytes;
}

OutputFile previewSheetFile(const QString &path, const handset::ShownScreens &screens, int zoom)
{
    return {path, pngBytes(handset::previewSheet(screens, zoom))};
}

} // namespace tavrenel::exporting
