#pragma once

#include "app/dialogs.h"

#include <QMessageBox>

#include <memory>

namespace tavrenel::app {

// The dialogs and message boxes of the running program, on Qt's widgets.
class QtDialogs : public Dialogs
{
public:
    std::optional<QString> choosePicture(QWidget *owner,
                                         const OpenPictureRequest &request) override;
    std::optional<QString> chooseFolder(QWidget *owner, const FolderRequest &request) override;
    void showError(const QString &text) override;
    void showInformation(QWidget *owner, const QString &caption, const QString &text) override;
    void openWithDesktop(const QUrl &url) override;
    void execModal(QDialog *dialog) override;
};

// The application's error box, not yet shown: the text as given, the
// application title as caption, the stop icon and one OK button. It has no
// owner, so it opens centred on the screen, also before any window exists.
std::unique_ptr<QMessageBox> makeErrorBox(const QString &text);

} // namespace tavrenel::app
