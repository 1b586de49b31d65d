/*
 * Offers a default sheet path and runs the sheet export: the save dialog's request is filled on
 * every call, and the chosen path is written back into it for the next one.
 */
#include "app/sheetcommand.h"

#include "export/sheetfile.h"
#include "handset/screenview.h"

#include <QCoreApplication>
#include <QDir>

namespace tavrenel::app {

QString defaultSheetPath(const QString &folder)
{
    return QDir(folder.isEmpty() ? QDir::homePath() : folder)
        .filePath(QStringLiteral("preview-sheet.png"));
}

void exportPreviewSheet(QWidget *window, Dialogs &dialogs, SaveFileRequest &request,
                        const preview::StripSet &strips, handset::Dithering dithering)
{
    request.title =
        QCoreApplication::translate("tavrenel::app::SheetCommand", "Export preview sheet");
    request.filter =
        QCoreApplication::translate("tavrenel::app::SheetCommand", "PNG pictures (*.png)");
    request.suffix = QStringLiteral("png");
    const std::optional<QString> path = dialogs.chooseSaveFile(window, request);
    // Cancel, or an answer without a path, returns with nothing written and the request's path
    // left unchanged.
    if (!path || path->isEmpty())
        return;
    // Stored before writing, so a failing write still offers this path again.
    request.initialPath = *path;
    exporting::writeWholeOrNothing({exporting::previewSheetFile(
        QDir::toNativeSeparators(*path), handset::shownScreens(strips, dithering))});
}

} // namespace tavrenel::app
