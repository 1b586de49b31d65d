#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QDialog;
class QWidget;

namespace tavrenel::app {

// What the open-picture dialog is asked to show.
struct OpenPictureRequest
{
    QString initialFolder; // folder to open on
    QString initialFile;   // previously chosen file (empty on first use)
    QString filter;        // "Name (*.a;*.b)|*.a;*.b|..." as the program writes it
};

// What the folder dialog is asked to show.
struct FolderRequest
{
    QString title;         // text shown above the folder tree
    QString initialFolder; // preselected folder (empty on first use)
};

// What the save-file dialog is asked to show.
struct SaveFileRequest
{
    QString title;       // the dialog's caption
    QString initialPath; // the file offered, in the folder the dialog opens on
    QString filter;      // its one name filter: "PNG pictures (*.png)"
    QString suffix;      // added to a name typed without one: "png"
};

// What the project file dialog is asked to show.
struct ProjectFileRequest
{
    enum class Mode { Open, Save };

    Mode mode = Mode::Open;
    QString title;       // the dialog's caption
    QString initialPath; // the file, or the folder, to open on
    QString filter;      // "Name (*.tavrenel)": the one entry
};

// The answers to "save the project's changes?".
enum class UnsavedChoice { Save, Discard, Cancel };

// Every dialog and message box the windows open goes through this seam, so
// tests drive the handlers with scripted answers instead of modal loops.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // The chosen file, or nothing when the user cancels.
    virtual std::optional<QString> choosePicture(QWidget *owner,
                                                 const OpenPictureRequest &request) = 0;
    // The chosen folder as a file-system path, or nothing on cancel.
    virtual std::optional<QString> chooseFolder(QWidget *owner, const FolderRequest &request) = 0;
    // The chosen file to write, or nothing on cancel. Replacing an existing
    // file has been confirmed.
    virtual std::optional<QString> chooseSaveFile(QWidget *owner,
                                                  const SaveFileRequest &request) = 0;
    // The application's error box: the text as given, stop icon, one OK button.
    virtual void showError(const QString &text) = 0;
    // An information box with the information icon.
    virtual void showInformation(QWidget *owner, const QString &caption, const QString &text) = 0;
    // A warning box with the warning icon, one OK button, over its owner.
    virtual void showWarning(QWidget *owner, const QString &caption, const QString &text) = 0;
    // Asks the desktop to open a file or address. False when the desktop has
    // no program for it at all; what the program then does is not checked.
    virtual bool openWithDesktop(const QUrl &url) = 0;
    // Shows a dialog modally.
    virtual void execModal(QDialog *dialog) = 0;
    // The project file chosen to open or to save as (a save dialog has asked
    // before replacing an existing file), or nothing on cancel.
    virtual std::optional<QString> chooseProjectFile(QWidget *owner,
                                                     const ProjectFileRequest &request) = 0;
    // A question box over its owner, with the buttons Save, Discard and
    // Cancel; closing it answers Cancel.
    virtual UnsavedChoice askUnsaved(QWidget *owner, const QString &caption,
                                     const QString &text) = 0;
};

} // namespace tavrenel::app
