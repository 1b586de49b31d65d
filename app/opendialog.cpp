#include "app/opendialog.h"

#include "preview/picture.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavrenel::app {

QStringList nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        // The name usually repeats the patterns in brackets; Qt reads the
        // patterns from there, so they must be the space-separated ones.
        const qsizetype open = name.lastIndexOf(u'(');
        if (open >= 0 && name.endsWith(u')'))
            name = name.left(open).trimmed();
        result.push_back(name + QStringLiteral(" (") + patterns + u')');
    }
    return result;
}

namespace {

QSize deviceSize(QSize size, qreal ratio)
{
    return {int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))};
}

// A picture read at device resolution, shown at its size in the window's
// own pixels; a picture smaller than that keeps one pixel per window pixel.
QPixmap devicePixmap(const QImage &picture, QSize fullSize, qreal ratio)
{
    QPixmap pixmap = QPixmap::fromImage(picture);
    if (picture.size() != fullSize)
        pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

QImage readPictureToFit(const QString &path, QSize bounds, QSize *fullSize,
                        const OverviewLoader &load)
{
    preview::PictureRegion overview;
    try {
        overview = load(path, bounds);
    } catch (...) {
        return {};
    }
    QImage image = overview.pixels;
    if (image.isNull())
        return {};
    if (image.width() > bounds.width() || image.height() > bounds.height())
        image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (fullSize)
        *fullSize = overview.info.size;
    return image;
}

PicturePreviewPane::PicturePreviewPane(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    pictureLabel = new QLabel(this);
    pictureLabel->setObjectName(QStringLiteral("pictureLabel"));
    pictureView = new QLabel(this);
    pictureView->setObjectName(QStringLiteral("pictureView"));
    pictureView->setFixedSize(kViewSize + QSize(4, 4));
    pictureView->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pictureView->setAlignment(Qt::AlignCenter);
    previewButton = new QPushButton(tr("Preview"), this);
    previewButton->setObjectName(QStringLiteral("previewButton"));
    column->addWidget(pictureLabel);
    column->addWidget(pictureView);
    column->addWidget(previewButton, 0, Qt::AlignLeft);
    column->addStretch();
    connect(previewButton, &QPushButton::clicked, this, [this] { openPreviewWindow(); });
    m_decoder.setBusyWidget(pictureView);
    showNone();
}

void PicturePreviewPane::showFile(const QString &path)
{
    if (path.isEmpty()) {
        m_decoder.drop();
        showNone();
        return;
    }
    // Read at the screen's own resolution, so the picture stays sharp at any
    // device pixel ratio.
    const qreal ratio = devicePixelRatioF();
    struct Fitted
    {
        QImage picture;
        QSize size;
    };
    m_decoder.request<Fitted>(
        [path, bounds = deviceSize(kViewSize, ratio)] {
            Fitted fitted;
            fitted.picture = readPictureToFit(path, bounds, &fitted.size);
            return fitted;
        },
        [this, path, ratio](Decoded<Fitted> decoded) {
            const Fitted fitted = decoded.take(); // readPictureToFit throws nothing
            if (fitted.picture.isNull()) {
                showNone();
                return;
            }
            m_path = path;
            pictureLabel->setText(
                QStringLiteral(" (%1x%2)").arg(fitted.size.width()).arg(fitted.size.height()));
            pictureView->setPixmap(devicePixmap(fitted.picture, fitted.size, ratio));
            previewButton->setEnabled(true);
        });
}

void PicturePreviewPane::showNone()
{
    m_path.clear();
    pictureLabel->setText(tr("Picture:"));
    pictureView->setText(tr("(None)"));
    previewButton->setEnabled(false);
}

void PicturePreviewPane::openPreviewWindow()
{
    QSize bounds(800, 600);
    if (const QScreen *screen = this->screen())
        bounds = screen->availableSize() * 4 / 5;
    const qreal ratio = devicePixelRatioF();
    QSize size;
    const QImage picture = readPictureToFit(m_path, deviceSize(bounds, ratio), &size);
    if (picture.isNull())
        return;
    QDialog window(this);
    window.setObjectName(QStringLiteral("previewWindow"));
    window.setWindowTitle(tr("Preview"));
    auto *layout = new QVBoxLayout(&window);
    auto *view = new QLabel(&window);
    view->setPixmap(devicePixmap(picture, size, ratio));
    layout->addWidget(view);
    window.exec();
}

namespace {

// The file name field's completion list is a window of its own that takes
// the mouse and the keyboard while it shows. Where a typed path names a folder
// the dialog has not read yet, the list opens once the folder has been read,
// which may be after Enter has closed the dialog; it then stayed over the main
// window and swallowed the next click or shortcut. The list goes when the
// dialog goes, with the typed text it was completing, so that no folder read
// later opens it again; should it open all the same while the dialog is
// hidden, it goes at once.
class CompletionCloser : public QObject
{
public:
    explicit CompletionCloser(QFileDialog &dialog) : QObject(&dialog), m_dialog(dialog)
    {
        dialog.installEventFilter(this);
        for (QCompleter *completer : dialog.findChildren<QCompleter *>())
            if (QAbstractItemView *list = completer->popup())
                list->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_dialog && event->type() == QEvent::Hide) {
            for (QCompleter *completer : m_dialog.findChildren<QCompleter *>()) {
                if (QAbstractItemView *list = completer->popup(); list && list->isVisible())
                    list->hide();
                completer->setCompletionPrefix(QString());
            }
        } else if (watched != &m_dialog && event->type() == QEvent::Show && !m_dialog.isVisible()) {
            if (auto *list = qobject_cast<QWidget *>(watched))
                QMetaObject::invokeMethod(list, &QWidget::hide, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QFileDialog &m_dialog;
};

// The widest of the texts in the view's font, with the room the view leaves
// around an item's text.
int columnWidthFor(const QAbstractItemView &view, const QStringList &texts)
{
    int widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, view.fontMetrics().horizontalAdvance(text));
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return widest + 2 * margin + 8;
}

// Qt's file dialog sizes its columns for short texts ("128.88 GB") and its
// sidebar for nothing in particular; beside the picture pane that leaves
// the sizes cut ("156...KiB"), the types out of view and the sidebar's names
// cut. The columns get the width of the longest text they can hold for the
// files this dialog lists, the sidebar that of its entries, and the dialog
// the width they add up to.
void makeColumnsReadable(QFileDialog &dialog, const QWidget &pane)
{
    auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *sidebar = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    if (!details || !sidebar || !splitter)
        return;

    // Sizes switch to the next unit at 1024, so four digits before the point
    // are the most a size can show.
    const QLocale locale;
    QStringList sizes;
    for (const qint64 bytes : {qint64(1023), qint64(1048575), qint64(1073741823)})
        sizes << locale.formattedDataSize(bytes);
    QStringList types{QFileSystemModel::tr("Folder"), QFileSystemModel::tr("Drive")};
    const QMimeDatabase mimeTypes;
    for (const char *name : {"a.jpg", "a.jpeg", "a.bmp"})
        types << mimeTypes.mimeTypeForFile(QString::fromLatin1(name), QMimeDatabase::MatchExtension)
                     .comment();

    QHeaderView *header = details->header();
    const int nameWidth = details->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 32;
    header->resizeSection(0, nameWidth);
    header->resizeSection(1, std::max(header->sectionSize(1), columnWidthFor(*details, sizes)));
    header->resizeSection(2, std::max(header->sectionSize(2), columnWidthFor(*details, types)));

    int widestPlace = 0;
    for (int row = 0; row < sidebar->model()->rowCount(); ++row)
        widestPlace = std::max(widestPlace,
                               sidebar->sizeHintForIndex(sidebar->model()->index(row, 0)).width());
    const int sidebarWidth = widestPlace + 2 * sidebar->frameWidth() + 4;
    // At least that wide: the splitter shares out any later change of the
    // dialog's width in its own proportions.
    sidebar->setMinimumWidth(sidebarWidth);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    const int listWidth = header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2) +
                          2 * details->frameWidth() +
                          details->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    splitter->setSizes({sidebarWidth, listWidth});

    QSize size = dialog.sizeHint().expandedTo(dialog.size());
    const int margins = 48; // the dialog's borders and the spaces between its parts
    size.setWidth(std::max(size.width(), sidebarWidth + splitter->handleWidth() + listWidth +
                                             pane.sizeHint().width() + margins));
    if (const QScreen *screen = dialog.screen()) {
        // The window manager's frame comes on top; it is taken to be that of
        // the owner's window, where that is on screen already.
        QSize decorations;
        if (const QWidget *owner = dialog.parentWidget(); owner && owner->isVisible())
            decorations = owner->window()->frameGeometry().size() - owner->window()->size();
        size = size.boundedTo(screen->availableSize() - decorations);
    }
    dialog.resize(size);
}

} // namespace

std::unique_ptr<QFileDialog> makeOpenPictureDialog(QWidget *owner,
                                                   const OpenPictureRequest &request)
{
    auto dialog = std::make_unique<QFileDialog>(
        owner, QCoreApplication::translate("tavrenel::app::OpenPictureDialog", "Open"));
    dialog->setObjectName(QStringLiteral("od"));
    // Qt's own dialog: the platform's has no room for the preview pane.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name is taken as it is; loading it reports a missing file.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setSizeGripEnabled(true);
    const QStringList filters = nameFilters(request.filter);
    dialog->setNameFilters(filters);
    if (!filters.isEmpty())
        dialog->selectNameFilter(filters.first());

    auto *pane = new PicturePreviewPane(dialog.get());
    pane->setObjectName(QStringLiteral("previewPane"));
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
        grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);
    // The pane shows the selected file, and nothing when nothing is selected
    // (a click beside the files, Ctrl+click on the selected one, another
    // folder): the file under the keyboard's focus is not always selected.
    if (auto *files = dialog->findChild<QListView *>(QStringLiteral("listView"))) {
        QItemSelectionModel *selection = files->selectionModel();
        QObject::connect(
            selection, &QItemSelectionModel::selectionChanged, pane, [pane, selection] {
                const QModelIndexList rows = selection->selectedRows();
                pane->showFile(rows.isEmpty()
                                   ? QString()
                                   : rows.first().data(QFileSystemModel::FilePathRole).toString());
            });
    }
    makeColumnsReadable(*dialog, *pane);
    new CompletionCloser(*dialog);
    aimOpenPictureDialog(*dialog, request);
    return dialog;
}

void aimOpenPictureDialog(QFileDialog &dialog, const OpenPictureRequest &request)
{
    PicturePreviewPane *pane = previewPaneOf(dialog);
    if (!request.initialFile.isEmpty()) {
        const QFileInfo previous(request.initialFile);
        dialog.setDirectory(previous.absolutePath());
        dialog.selectFile(previous.fileName());
        // Selected, so that a name typed now replaces it.
        if (auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->selectAll();
        if (pane)
            pane->showFile(previous.absoluteFilePath());
    } else {
        dialog.setDirectory(request.initialFolder);
        if (pane)
            pane->showFile(QString());
    }
}

PicturePreviewPane *previewPaneOf(const QFileDialog &dialog)
{
    return dialog.findChild<PicturePreviewPane *>(QStringLiteral("previewPane"));
}

} // namespace tavrenel::app
