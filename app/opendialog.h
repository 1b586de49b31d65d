#pragma once

#include "app/decodeworker.h"
#include "app/dialogs.h"
#include "handset/skin.h"
#include "preview/picture.h"

#include <QFileDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace tavrenel::app {

// The program writes its filters as "Name|patterns|Name|patterns" with the
// patterns separated by ";". Qt wants "Name (pattern pattern)".
QStringList nameFilters(const QString &filter);

// The picture pane beside the open dialog's file list: the selected picture
// scaled to fit with its proportions kept, its size above it, and a button
// that opens it in a larger window. A file it cannot show gives "(None)".
class PicturePreviewPane : public QWidget
{
    Q_OBJECT

public:
    // Room for the picture inside the pane.
    static constexpr QSize kViewSize{160, 160};

    explicit PicturePreviewPane(QWidget *parent = nullptr);

    // Shows the file, or "(None)" when it is no picture this pane can read.
    // The picture decodes off the dialog's thread and shows once it
    // arrives; the last file asked for wins. Until then the pane keeps what
    // it showed, and shows the busy cursor if the decode takes a while.
    void showFile(const QString &path);
    // True while a picture asked for is still decoding.
    bool isLoading() const { return m_decoder.busy(); }

    QLabel *pictureLabel = nullptr;       // " (WxH)" or "Picture:"
    QLabel *pictureView = nullptr;        // the scaled picture or "(None)"
    QPushButton *previewButton = nullptr; // "Preview": the larger window

private:
    void showNone();
    void openPreviewWindow();

    QString m_path;
    DecodeWorker m_decoder;
};

// Reads a picture for display only, through the program's own loader (the
// same decoders and refusals) at a reduced size, so that a huge photo is
// quick and small in memory: the whole picture, scaled to fit into bounds
// (device pixels) with its proportions kept, never enlarged. A null image
// when the loader refuses the file or fails in any other way (it runs inside
// Qt's slots, where nothing may escape); fullSize receives its real size.
// `load` stands for the loader (handset::loadOverview: pictures and skins,
// their samples as stored).
using OverviewLoader = std::function<preview::PictureRegion(const QString &path, QSize bounds)>;
QImage readPictureToFit(
    const QString &path, QSize bounds, QSize *fullSize = nullptr,
    const OverviewLoader &load = [](const QString &path, QSize bounds) {
        return handset::loadOverview(path, bounds);
    });

// The open-picture dialog, set up from a request but not yet shown: Qt's own
// (not the platform's) file dialog with the preview pane added at its right.
std::unique_ptr<QFileDialog> makeOpenPictureDialog(QWidget *owner,
                                                   const OpenPictureRequest &request);

// Points a dialog made by makeOpenPictureDialog at a request's folder or
// file again, for its next use.
void aimOpenPictureDialog(QFileDialog &dialog, const OpenPictureRequest &request);

// The pane inside a dialog made by makeOpenPictureDialog.
PicturePreviewPane *previewPaneOf(const QFileDialog &dialog);

} // namespace tavrenel::app
