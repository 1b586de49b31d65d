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

bool QtDialogs::openWithDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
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
