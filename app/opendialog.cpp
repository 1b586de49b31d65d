#include "app/opendialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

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

QImage readPictureToFit(const QString &path, QSize bounds, QSize *fullSize)
{
    if (QFileInfo(path).isDir())
        return {};
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    QSize target = size;
    if (size.width() > bounds.width() || size.height() > bounds.height())
        target = size.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (target != size)
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (!image.isNull() && fullSize)
        *fullSize = size;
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
    showNone();
}

void PicturePreviewPane::showFile(const QString &path)
{
    QSize size;
    const QImage picture = path.isEmpty() ? QImage() : readPictureToFit(path, kViewSize, &size);
    if (picture.isNull()) {
        showNone();
        return;
    }
    m_path = path;
    pictureLabel->setText(QStringLiteral(" (%1x%2)").arg(size.width()).arg(size.height()));
    pictureView->setPixmap(QPixmap::fromImage(picture));
    previewButton->setEnabled(true);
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
    const QImage picture = readPictureToFit(m_path, bounds);
    if (picture.isNull())
        return;
    QDialog window(this);
    window.setObjectName(QStringLiteral("previewWindow"));
    window.setWindowTitle(tr("Preview"));
    auto *layout = new QVBoxLayout(&window);
    auto *view = new QLabel(&window);
    view->setPixmap(QPixmap::fromImage(picture));
    layout->addWidget(view);
    window.exec();
}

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
    QObject::connect(dialog.get(), &QFileDialog::currentChanged, pane,
                     [pane](const QString &path) { pane->showFile(path); });

    if (!request.initialFile.isEmpty()) {
        const QFileInfo previous(request.initialFile);
        dialog->setDirectory(previous.absolutePath());
        dialog->selectFile(previous.fileName());
        pane->showFile(previous.absoluteFilePath());
    } else {
        dialog->setDirectory(request.initialFolder);
    }
    return dialog;
}

PicturePreviewPane *previewPaneOf(const QFileDialog &dialog)
{
    return dialog.findChild<PicturePreviewPane *>(QStringLiteral("previewPane"));
}

} // namespace tavrenel::app
