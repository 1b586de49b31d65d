/*
 * Implements Dialogs on Qt widgets. Each chooser runs a modal dialog and turns a rejected dialog,
 * or an accepted one with nothing selected, into nullopt; otherwise it returns the first selected
 * path. The open-picture dialog alone outlives a call: m_openDialog keeps it and it is rebuilt
 * only when the owner changes or the dialog is gone. The project file dialog, the unsaved box and
 * the error box come unshown from free factory functions as unique_ptr, and the member methods
 * only exec them.
 */
#include "app/qtdialogs.h"

#include "app/folderdialog.h"
#include "app/opendialog.h"
#include "app/title.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>

namespace tavrenel::app {

QtDialogs::~QtDialogs()
{
    // QPointer reads null once the dialog was deleted with its owner, so this deletes either the
    // live dialog or nothing.
    delete m_openDialog.data();
}

std::optional<QString> QtDialogs::choosePicture(QWidget *owner, const OpenPictureRequest &request)
{
    // The kept dialog is a child of the owner it was built for, so a different owner, or a dialog
    // already gone with its owner, gets a fresh one.
    if (!m_openDialog || m_openDialog->parentWidget() != owner) {
        delete m_openDialog.data();
        // The QPointer does not own the dialog: the owner or this destructor deletes it.
        m_openDialog = makeOpenPictureDialog(owner, request).release();
    } else {
        aimOpenPictureDialog(*m_openDialog, request);
    }
    // An accepted dialog with no selected file counts as cancel.
    if (m_openDialog->exec() != QDialog::Accepted || m_openDialog->selectedFiles().isEmpty())
        return std::nullopt;
    return m_openDialog->selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::chooseFolder(QWidget *owner, const FolderRequest &request)
{
    return runFolderDialog(*this, owner, request);
}

std::optional<QString> QtDialogs::chooseSaveFile(QWidget *owner, const SaveFileRequest &request)
{
    // Built on the stack for each call, so nothing of it outlives the answer.
    QFileDialog dialog(owner, request.title);
    dialog.setObjectName(QStringLiteral("saveFileDialog"));
    // Qt's own dialog, as the open dialog is: the same look and keys.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(request.filter);
    // Qt appends the suffix only to a typed name without one: "sheet" with suffix "png" becomes
    // "sheet.png".
    dialog.setDefaultSuffix(request.suffix);
    // With no initial path the dialog opens where Qt's own defaults put it.
    if (!request.initialPath.isEmpty())
        dialog.selectFile(request.initialPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void QtDialogs::showError(const QString &text)
{
    // The box is a temporary, deleted when exec has returned.
    makeErrorBox(text)->exec();
}

void QtDialogs::showInformation(QWidget *owner, const QString &caption, const QString &text)
{
    // Unlike showWarning, the text passes through lineBreaksForDisplay first.
    QMessageBox box(QMessageBox::Information, caption, lineBreaksForDisplay(text), QMessageBox::Ok,
                    owner);
    box.exec();
}

void QtDialogs::showWarning(QWidget *owner, const QString &caption, const QString &text)
{
    QMessageBox::warning(owner, caption, text);
}

bool QtDialogs::openWithDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void QtDialogs::execModal(QDialog *dialog)
{
    dialog->exec();
}

std::optional<QString> QtDialogs::chooseProjectFile(QWidget *owner,
                                                    const ProjectFileRequest &request)
{
    const auto dialog = makeProjectFileDialog(owner, request);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

UnsavedChoice QtDialogs::askUnsaved(QWidget *owner, const QString &caption, const QString &text)
{
    const auto box = makeUnsavedBox(owner, caption, text);
    box->exec();
    // Escape clicks Cancel (makeUnsavedBox); any close that clicked neither Save nor Discard falls
    // through to Cancel.
    if (box->clickedButton() == box->button(QMessageBox::Save))
        return UnsavedChoice::Save;
    if (box->clickedButton() == box->button(QMessageBox::Discard))
        return UnsavedChoice::Discard;
    return UnsavedChoice::Cancel;
}

std::unique_ptr<QFileDialog> makeProjectFileDialog(QWidget *owner,
                                                   const ProjectFileRequest &request)
{
    auto dialog = std::make_unique<QFileDialog>(owner, request.title);
    dialog->setObjectName(QStringLiteral("projectFileDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(request.filter);
    // Any mode other than Save opens an existing file only.
    const bool save = request.mode == ProjectFileRequest::Mode::Save;
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without the extension gets it (the dialog's own rule:
    // only when the name has no suffix at all).
    dialog->setDefaultSuffix(QStringLiteral("tavrenel"));
    const QFileInfo initial(request.initialPath);
    // A folder opens the dialog there with nothing selected; a file path opens its folder with the
    // name selected: "/home/a/p.tavrenel" gives folder "/home/a" and "p.tavrenel".
    if (!request.initialPath.isEmpty() && initial.isDir()) {
        dialog->setDirectory(request.initialPath);
    } else if (!request.initialPath.isEmpty()) {
        dialog->setDirectory(initial.absolutePath());
        dialog->selectFile(initial.fileName());
    }
    return dialog;
}

std::unique_ptr<QMessageBox> makeUnsavedBox(QWidget *owner, const QString &caption,
                                            const QString &text)
{
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Question, caption, text,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner);
    box->setObjectName(QStringLiteral("unsavedBox"));
    // Plain text, so a file name in the text is never read as rich-text markup.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Save);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

std::unique_ptr<QMessageBox> makeErrorBox(const QString &text)
{
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    return box;
}

} // namespace tavrenel::app
