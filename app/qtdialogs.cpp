#include "app/qtdialogs.h"

#include "app/folderdialog.h"
#include "app/opendialog.h"
#include "app/title.h"

#include <QDesktopServices>
#include <QDialog>

namespace tavrenel::app {

std::optional<QString> QtDialogs::choosePicture(QWidget *owner, const OpenPictureRequest &request)
{
    const auto dialog = makeOpenPictureDialog(owner, request);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::chooseFolder(QWidget *owner, const FolderRequest &request)
{
    return runFolderDialog(owner, request);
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
