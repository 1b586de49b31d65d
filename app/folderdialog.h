#pragma once

#include "app/dialogs.h"

#include <QDialog>
#include <QString>

#include <optional>

class QDialogButtonBox;
class QFileSystemModel;
class QLabel;
class QTreeView;

namespace tavrenel::app {

// The folder dialog `sd`: the whole file system from its root, the request's
// title above the folders, the last chosen folder preselected. Resizable, and
// centred over its owner.
class FolderDialog : public QDialog
{
    Q_OBJECT

public:
    FolderDialog(QWidget *owner, const FolderRequest &request);

    // The selected folder as a native path: no trailing separator, except
    // for the root itself. Empty when nothing is selected.
    QString selectedFolder() const;
    void selectFolder(const QString &folder);

    QLabel *titleLabel() const { return m_title; }
    QTreeView *folderTree() const { return m_tree; }

private:
    void updateOkButton();

    QLabel *m_title;
    QFileSystemModel *m_model;
    QTreeView *m_tree;
    QDialogButtonBox *m_buttons;
};

// A text as a dialog or message box shows it: the program writes its line
// breaks as line feed + carriage return, and each pair is one break on screen.
QString lineBreaksForDisplay(const QString &title);

// Shows the dialog modally; the chosen folder, or nothing on cancel.
std::optional<QString> runFolderDialog(QWidget *owner, const FolderRequest &request);

} // namespace tavrenel::app
