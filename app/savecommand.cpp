/*
 * Makes the folder dialog's title and the report for a strip save, and runs the save. The first
 * saveStrips only sets up measuring with the window's font, or the application's when there is no
 * window, and hands over to the second, which asks for a folder, writes the strips and reports
 * where.
 */
#include "app/savecommand.h"

#include "app/title.h"
#include "export/save.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QWidget>

namespace tavrenel::app {

QString saveFolderTitle(int patternIndex)
{
    return QCoreApplication::translate("tavrenel::app::SaveCommand",
                                       "Will choose a folder where to save files:\n\r"
                                       "backgrnd%1.ani, title%1.ani and soft%1.ani")
        .arg(patternIndex);
}

QString savedMessage(int patternIndex, const QString &shortFolder)
{
    QString folder = shortFolder;
    // The report always shows the folder ending in the native separator, whether or not the
    // shortened name already has one.
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return QCoreApplication::translate("tavrenel::app::SaveCommand",
                                       "Files backgrnd%1.ani, title%1.ani and soft%1.ani were "
                                       "saved in a folder:\n\r%2")
        .arg(patternIndex)
        .arg(folder);
}

void saveStrips(QWidget *window, Dialogs &dialogs, FolderRequest &sd,
                const preview::StripSet &strips, int patternIndex, handset::Dithering dithering)
{
    // The lambda holds metrics by reference, so it is valid only for the length of the call below.
    const QFontMetrics metrics(window ? window->font() : QApplication::font());
    saveStrips(
        window, dialogs, sd, strips, patternIndex,
        [&metrics](const QString &text) { return metrics.horizontalAdvance(text); }, dithering);
}

void saveStrips(QWidget *window, Dialogs &dialogs, FolderRequest &sd,
                const preview::StripSet &strips, int patternIndex, const TextWidth &width,
                handset::Dithering dithering)
{
    sd.title = saveFolderTitle(patternIndex);
    const std::optional<QString> folder = dialogs.chooseFolder(window, sd);
    // An answer without a path (nothing on disk behind it) counts as cancel.
    if (!folder || folder->isEmpty())
        return;
    // Kept before writing, so a save that throws still has this folder preselected next time.
    sd.initialFolder = *folder;

    // Throws on failure, so the report below is shown only after a successful write.
    exporting::saveStripFiles(*folder, strips, patternIndex, dithering);

    // Owned by no window, so the box is centred on the screen.
    dialogs.showInformation(
        nullptr, QString::fromLatin1(kApplicationTitle),
        savedMessage(patternIndex, MinimizeName(*folder, kSavedFolderWidth, width)));
}

} // namespace tavrenel::app
