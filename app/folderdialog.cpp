#include "app/folderdialog.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace tavrenel::app {

namespace {

QString cleanFolder(const QString &folder)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

} // namespace

QString lineBreaksForDisplay(const QString &title)
{
    QString text = title;
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    return text;
}

FolderDialog::FolderDialog(Dialogs &dialogs, QWidget *owner, const FolderRequest &request)
    : QDialog(owner), m_dialogs(dialogs),
      m_title(new QLabel(lineBreaksForDisplay(request.title), this)), m_path(new QLineEdit(this)),
      m_model(new QFileSystemModel(this)), m_tree(new QTreeView(this)),
      m_newFolder(new QPushButton(tr("New folder"), this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("sd"));
    setWindowTitle(tr("Choose Folder"));
    setSizeGripEnabled(true);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);

    m_path->setObjectName(QStringLiteral("path"));
    m_path->setClearButtonEnabled(true);
    m_path->setPlaceholderText(tr("Folder"));

    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    // Writable only so that a new folder can be named; the tree starts no
    // renaming of its own (no edit triggers).
    m_model->setReadOnly(false);
    m_model->setRootPath(QDir::rootPath());

    // The model's invisible top holds the roots, so the root folder itself is
    // the first item and can be chosen too.
    m_tree->setObjectName(QStringLiteral("folders"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The name column is as wide as the widest name in view, so a long name
    // gets a horizontal scroll bar instead of being cut.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tree->expand(m_model->index(QDir::rootPath()));

    m_newFolder->setObjectName(QStringLiteral("newFolder"));
    m_newFolder->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_path);
    layout->addWidget(m_tree, 1);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_newFolder);
    buttonRow->addStretch();
    buttonRow->addWidget(m_buttons);
    layout->addLayout(buttonRow);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_newFolder, &QPushButton::clicked, this, [this] { createFolder(); });
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FolderDialog::currentFolderChanged);
    connect(m_path, &QLineEdit::textEdited, this, &FolderDialog::pathEdited);
    connect(m_path, &QLineEdit::textChanged, this, &FolderDialog::updateButtons);
    connect(m_model, &QFileSystemModel::fileRenamed, this, &FolderDialog::currentFolderChanged);

    // Every change of the rows may move the selected folder: rows read in,
    // rows sorted (layoutChanged comes after directoryLoaded), rows gone.
    const auto follow = [this] { keepSelectionInView(); };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, follow);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, follow);
    connect(m_model, &QAbstractItemModel::modelReset, this, follow);
    connect(m_model, &QFileSystemModel::directoryLoaded, this, follow);
    // Whatever the user does to the view itself ends the following.
    for (QObject *part :
         {static_cast<QObject *>(m_tree), static_cast<QObject *>(m_tree->viewport()),
          static_cast<QObject *>(m_tree->verticalScrollBar()),
          static_cast<QObject *>(m_tree->horizontalScrollBar())})
        part->installEventFilter(this);

    // On first use there is no last folder; the home folder stands in for
    // the desktop the user would expect to start from.
    const QString initial =
        QFileInfo(request.initialFolder).isDir() ? request.initialFolder : QDir::homePath();
    selectFolder(initial);
    updateButtons();
    resize(380, 460);
}

QString FolderDialog::selectedFolder() const
{
    const QString text = m_path->text().trimmed();
    if (text.isEmpty() || !QDir::isAbsolutePath(QDir::fromNativeSeparators(text)))
        return {};
    const QString folder = cleanFolder(text);
    if (!QFileInfo(folder).isDir())
        return {};
    return QDir::toNativeSeparators(folder);
}

void FolderDialog::selectFolder(const QString &folder)
{
    const QModelIndex index = m_model->index(cleanFolder(folder));
    if (!index.isValid())
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        m_tree->expand(parent);
    m_tree->setCurrentIndex(index);
    m_following = true;
    keepSelectionInView();
}

bool FolderDialog::createFolder()
{
    const QModelIndex parent = m_tree->currentIndex();
    if (!parent.isValid())
        return false;
    const QDir folder(m_model->filePath(parent));
    QString name = tr("New folder");
    for (int n = 2; folder.exists(name); ++n)
        name = tr("New folder (%1)").arg(n);
    const QModelIndex created = m_model->mkdir(parent, name);
    if (!created.isValid()) {
        m_dialogs.showWarning(this, windowTitle(),
                              tr("A folder cannot be made in %1.")
                                  .arg(QDir::toNativeSeparators(folder.absolutePath())));
        return false;
    }
    m_tree->expand(parent);
    m_tree->setCurrentIndex(created);
    m_following = true;
    keepSelectionInView();
    m_tree->edit(created);
    return true;
}

void FolderDialog::currentFolderChanged()
{
    // While the user types, the field keeps their text as it is.
    if (!m_editingPath) {
        const QModelIndex current = m_tree->currentIndex();
        m_path->setText(current.isValid() ? QDir::toNativeSeparators(m_model->filePath(current))
                                          : QString());
    }
    updateButtons();
}

void FolderDialog::pathEdited(const QString &text)
{
    m_editingPath = true;
    const QString folder = text.trimmed();
    if (QDir::isAbsolutePath(QDir::fromNativeSeparators(folder)) && QFileInfo(folder).isDir())
        selectFolder(folder);
    m_editingPath = false;
    updateButtons();
}

void FolderDialog::updateButtons()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!selectedFolder().isEmpty());
    m_newFolder->setEnabled(m_tree->currentIndex().isValid());
}

void FolderDialog::keepSelectionInView()
{
    if (!m_following || m_scrollQueued)
        return;
    // Once for all the changes of one pass of the event loop, after the
    // view has laid out the rows.
    m_scrollQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_scrollQueued = false;
        const QModelIndex current = m_tree->currentIndex();
        if (!m_following || !current.isValid())
            return;
        m_tree->scrollTo(current, QAbstractItemView::PositionAtCenter);
        // Sideways, the view stays at its left edge, with the top folders'
        // names whole, where the folder's name fits so; else it moves just
        // enough to show the name's end, but never past the folder's own
        // level: its branch mark and the start of its name stay in sight.
        QScrollBar *sideways = m_tree->horizontalScrollBar();
        const int start = sideways->value() + m_tree->visualRect(current).left();
        const int end = start + m_tree->sizeHintForIndex(current).width();
        const int room = m_tree->viewport()->width();
        sideways->setValue(end <= room ? 0 : std::min(start - m_tree->indentation(), end - room));
    });
}

bool FolderDialog::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        m_following = false;
        break;
    case QEvent::Resize:
        if (watched == m_tree->viewport())
            keepSelectionInView();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void FolderDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    keepSelectionInView();
}

std::optional<QString> runFolderDialog(Dialogs &dialogs, QWidget *owner,
                                       const FolderRequest &request)
{
    FolderDialog dialog(dialogs, owner, request);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString folder = dialog.selectedFolder();
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

} // namespace tavrenel::app
