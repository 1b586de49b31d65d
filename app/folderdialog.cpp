#include "app/folderdialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace tavrenel::app {

QString lineBreaksForDisplay(const QString &title)
{
    QString text = title;
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    return text;
}

FolderDialog::FolderDialog(QWidget *owner, const FolderRequest &request)
    : QDialog(owner), m_title(new QLabel(lineBreaksForDisplay(request.title), this)),
      m_model(new QFileSystemModel(this)), m_tree(new QTreeView(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("sd"));
    setWindowTitle(tr("Choose Folder"));
    setSizeGripEnabled(true);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);

    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_model->setReadOnly(true);
    m_model->setRootPath(QDir::rootPath());

    // The model's invisible top holds the roots, so the root folder itself is
    // the first item and can be chosen too.
    m_tree->setObjectName(QStringLiteral("folders"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->expand(m_model->index(QDir::rootPath()));

    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FolderDialog::updateOkButton);

    // On first use there is no last folder; the home folder stands in for
    // the desktop the user would expect to start from.
    const QString initial =
        QFileInfo(request.initialFolder).isDir() ? request.initialFolder : QDir::homePath();
    selectFolder(initial);
    // The model reads folders in the background, so the preselected folder's
    // row only gets its place once its parent has been read: scroll to it
    // then, once, and leave the view alone after that.
    const QString parent = QFileInfo(QDir::cleanPath(QDir::fromNativeSeparators(initial))).path();
    auto scrolled = std::make_shared<QMetaObject::Connection>();
    *scrolled =
        connect(m_model, &QFileSystemModel::directoryLoaded, this,
                [this, parent, scrolled](const QString &loaded) {
                    if (QDir::cleanPath(loaded) != parent)
                        return;
                    m_tree->scrollTo(m_tree->currentIndex(), QAbstractItemView::PositionAtCenter);
                    disconnect(*scrolled);
                });
    updateOkButton();
    resize(380, 440);
}

QString FolderDialog::selectedFolder() const
{
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid())
        return {};
    return QDir::toNativeSeparators(m_model->filePath(current));
}

void FolderDialog::selectFolder(const QString &folder)
{
    const QModelIndex index = m_model->index(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
    if (!index.isValid())
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        m_tree->expand(parent);
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void FolderDialog::updateOkButton()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!selectedFolder().isEmpty());
}

std::optional<QString> runFolderDialog(QWidget *owner, const FolderRequest &request)
{
    FolderDialog dialog(owner, request);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString folder = dialog.selectedFolder();
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

} // namespace tavrenel::app
