#pragma once

#include "app/dialogs.h"

#include <QDialog>
#include <QString>

#include <optional>

class QDialogButtonBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace tavrenel::app {

// The folder dialog `sd`: the whole file system from its root, the request's
// title above the folders, a field for typing or pasting a path, a button
// that makes a new folder, the last chosen folder preselected and in view.
// Resizable, and centred over its owner. A folder it cannot make is reported
// through the dialogs seam.
class FolderDialog : public QDialog
{
    Q_OBJECT

public:
    FolderDialog(Dialogs &dialogs, QWidget *owner, const FolderRequest &request);

    // The folder the path field names, as a native path: no trailing
    // separator, except for the root itself. Empty when the field names no
    // existing folder.
    QString selectedFolder() const;
    // Selects the folder in the tree and keeps it in view.
    void selectFolder(const QString &folder);
    // Makes a folder inside the selected one, selects it and opens its name
    // for editing. False when the folder cannot be made.
    bool createFolder();

    QLabel *titleLabel() const { return m_title; }
    QLineEdit *pathField() const { return m_path; }
    QTreeView *folderTree() const { return m_tree; }
    QPushButton *newFolderButton() const { return m_newFolder; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void currentFolderChanged();
    void pathEdited(const QString &text);
    void updateButtons();
    void keepSelectionInView();

    Dialogs &m_dialogs;
    QLabel *m_title;
    QLineEdit *m_path;
    QFileSystemModel *m_model;
    QTreeView *m_tree;
    QPushButton *m_newFolder;
    QDialogButtonBox *m_buttons;
    // The model reads folders in the background and sorts what it has read
    // afterwards, so rows keep moving for a while after the dialog opens:
    // the selected folder is brought back into view after each move until
    // the user moves the view or the selection.
    bool m_following = true;
    bool m_scrollQueued = false;
    bool m_editingPath = false;
};

// A text as a dialog or message box shows it: the program writes its line
// breaks as line feed + carriage return, and each pair is one break on screen.
QString lineBreaksForDisplay(const QString &title);

// Shows the dialog modally; the chosen folder, or nothing on cancel.
std::optional<QString> runFolderDialog(Dialogs &dialogs, QWidget *owner,
                                       const FolderRequest &request);

} // namespace tavrenel::app
