#include "app/qtdialogs.h"

#include "app/folderdialog.h"
#include "app/opendialog.h"
#include "app/title.h"

#include <QDesktopServices>
#include <QDialog>

namespace tavrenel::app {

QtDialogs::~QtDialogs()
{
    delete m_openDialog.data();
}

std::optional<QString> QtDialogs::choosePicture(QWidget *owner, const OpenPictureRequest &request)
{
    if (!m_openDialog || m_openDialog->parentWidget() != owner) {
        delete m_openDialog.data();
        m_openDialog = makeOpenPictureDialog(owner, request).release();
    } else {
        aimOpenPictureDialog(*m_openDialog, request);
    }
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
    QFileDialog dialog(owner, request.title);
    dialog.setObjectName(QStringLiteral("saveFileDialog"));
    // Qt's own dialog, as the open dialog is: the same look and keys.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.suffix);
    if (!request.initialPath.isEmpty())
        dialog.selectFile(request.initialPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void QtDialogs::showError(const QString &text)
{
    makeErrorBox(text)->exec();
}

void QtDialogs::showInformation(QWidget *owner, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Information, caption, lineBreaksForDisplay(text), QMessageBox::Ok,
                    owner);
    box.exec();
}

void QtDialogs::showWarning(QWidget *owner, const QString &caption, const QString &text)
{
    QMessageBox::warning(owner, caption, text);
}

void QtDialogs::openWithDesktop(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void QtDialogs::execModal(QDialog *dialog)
{
    dialog->exec();
}

std::unique_ptr<QMessageBox> makeErrorBox(const QString &text)
{
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    return box;
}

} // namespace tavrenel::app
