#pragma once

#include "app/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace tavrenel::app {

// The dialogs and message boxes of the running program, on Qt's widgets.
class QtDialogs : public Dialogs
{
public:
    QtDialogs() = default;
    QtDialogs(const QtDialogs &) = delete;
    QtDialogs &operator=(const QtDialogs &) = delete;
    ~QtDialogs() override;

    std::optional<QString> choosePicture(QWidget *owner,
                                         const OpenPictureRequest &request) override;
    std::optional<QString> chooseFolder(QWidget *owner, const FolderRequest &request) override;
    std::optional<QString> chooseSaveFile(QWidget *owner, const SaveFileRequest &request) override;
    void showError(const QString &text) override;
    void showInformation(QWidget *owner, const QString &caption, const QString &text) override;
    void showWarning(QWidget *owner, const QString &caption, const QString &text) override;
    bool openWithDesktop(const QUrl &url) override;
    void execModal(QDialog *dialog) override;
    std::optional<QString> chooseProjectFile(QWidget *owner,
                                             const ProjectFileRequest &request) override;
    UnsavedChoice askUnsaved(QWidget *owner, const QString &caption, const QString &text) override;

private:
    // The open-picture dialog is made once and used again: Qt's file dialog
    // makes new icons each time it is built, and the pixmap cache keeps every
    // set (about 20 kB) until its 10 MB are full, so building one per use made
    // the editor grow with each picture loaded. Its owner deletes it first.
    QPointer<QFileDialog> m_openDialog;
};

// The application's error box, not yet shown: the text as given, the
// application title as caption, the stop icon and one OK button. It has no
// owner, so it opens centred on the screen, also before any window exists.
std::unique_ptr<QMessageBox> makeErrorBox(const QString &text);

// The project file dialog, not yet shown: Qt's own file dialog, as the
// open-picture dialog is, with the request's one filter.
std::unique_ptr<QFileDialog> makeProjectFileDialog(QWidget *owner,
                                                   const ProjectFileRequest &request);

// The "save the changes?" box, not yet shown: the question icon and the
// buttons Save, Discard and Cancel, Save the default and Escape Cancel.
std::unique_ptr<QMessageBox> makeUnsavedBox(QWidget *owner, const QString &caption,
                                            const QString &text);

} // namespace tavrenel::app
