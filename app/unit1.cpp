#include "app/unit1.h"

#include "app/beside.h"
#include "app/failure.h"
#include "app/fonts.h"
#include "app/placedialog.h"
#include "app/savecommand.h"
#include "app/screenview.h"
#include "app/title.h"
#include "app/translations.h"
#include "app/unit3.h"
#include "app/zoomwindow.h"
#include "preview/builtin.h"
#include "preview/picture.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMimeData>
#include <QScreen>
#include <QSignalBlocker>
#include <QUndoStack>
#include <QWindow>

#include <array>
#include <utility>

namespace tavrenel::app {

std::optional<QString> droppedPicture(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    const QString path = urls.front().toLocalFile();
    if (preview::pictureKind(path) == preview::PictureKind::Unknown || QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

TForm1::TForm1(Dialogs &dialogs, QString programFolder, QWidget *parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_programFolder(std::move(programFolder))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    // A fixed dialog-like frame: system menu, minimise and close, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(windowFont());
    setAcceptDrops(true);
    od.filter = preview::pictureFilter([](const char *name) { return tr(name); });
    createMenu();
    createControls();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    // Centred; once shown, centred again with the window manager's frame,
    // which is known only then (centreOnScreen).
    if (const QScreen *screen = this->screen())
        move(centredIn(size(), screen->availableGeometry()));
    // A change made while no handler runs (an undo from elsewhere, a test)
    // is drawn at once; inside a handler, once when it ends.
    connect(&m_editor, &edit::Editor::changed, this, [this] {
        m_stale = true;
        if (m_running == 0)
            run([] {});
    });

    run([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    ima1->setPicture(preview::LoadJPEGFromRes(QStringLiteral("d100")));
    // The strips exist already, white. A missing or unreadable default
    // background is reported, and start-up goes on with white strips rather
    // than leaving the window half made.
    const QString path = m_programFolder + QString::fromLatin1(kDefaultBackground);
    try {
        const preview::PlacedPicture background = preview::loadPlaced(path);
        m_editor.startWith({path, background.placement, background.screen});
    } catch (...) {
        reportFailure(std::current_exception());
    }
    sxClick();
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(colours);
}

void TForm1::refresh()
{
    const edit::Edit &edit = m_editor.edit();
    sx->setCurrentIndex(edit.pattern);
    const std::array<QAction *, edit::kPatterns> patterns{sx0, sx1, sx2, sx3};
    for (int index = 0; index < edit::kPatterns; ++index)
        patterns[std::size_t(index)]->setChecked(index == edit.pattern);
    const std::array<BrightnessSlider *, 3> sliders{titleL, backgrndL, softL};
    for (std::size_t strip = 0; strip < sliders.size(); ++strip) {
        // A slider the user moved shows its position already; the others
        // follow an undo without running their handlers.
        const QSignalBlocker quiet(sliders[strip]);
        sliders[strip]->setValue(edit.positions[strip]);
    }
    Handsetcolours161->setChecked(edit.handsetColours);
    None1->setChecked(edit.dithering == handset::Dithering::None);
    Ordered881->setChecked(edit.dithering == handset::Dithering::Ordered);
    Errordiffusion1->setChecked(edit.dithering == handset::Dithering::Diffusion);
    PlacePicture1->setEnabled(!edit.picture.path.isEmpty()); // once a picture has loaded
    const QUndoStack &history = m_editor.history();
    const QString undo = history.undoText();
    const QString redo = history.redoText();
    Undo1->setText(undo.isEmpty() ? tr("Undo") : tr("Undo %1").arg(undo));
    Redo1->setText(redo.isEmpty() ? tr("Redo") : tr("Redo %1").arg(redo));
    Undo1->setEnabled(history.canUndo());
    Redo1->setEnabled(history.canRedo());
    if (edit.picture != m_shownPicture)
        CopyImag();
    imagRefresh();
    m_stale = false;
}

void TForm1::CopyImag()
{
    // The picture's placed 128 x 128 screen, which the strips were cut from:
    // openi keeps it, hidden, and backgr shows it, 1:1 (white where no
    // picture has loaded).
    const edit::Picture &picture = m_editor.edit().picture;
    openi->setPicture(picture.screen);
    backgr->setPicture(preview::usedArea(picture.screen));
    m_shownPicture = picture;
}

void TForm1::imagRefresh()
{
    const bool zoomShown = m_zoom && m_zoom->isVisible();
    ScreenView view = renderScreen(m_editor.edit(), m_editor.strips(), overlay(), zoomShown);
    Imag->setPicture(view.preview);
    if (view.zoom)
        m_zoom->showScreen(std::move(*view.zoom));
}

const QImage &TForm1::overlay()
{
    // Decoded when the pattern changes, not on every redraw. A missing
    // overlay throws each time it is asked for.
    const int index = m_editor.edit().pattern;
    if (index != m_overlayIndex || m_overlay.isNull()) {
        m_overlay = preview::overlayPattern(index);
        m_overlayIndex = index;
    }
    return m_overlay;
}

void TForm1::sxClick()
{
    m_editor.choosePattern(sx->currentIndex());
}

void TForm1::selectPattern(int index)
{
    m_editor.choosePattern(index);
    // A checkable item chosen again unchecks itself: the refresh puts its
    // mark back.
    m_stale = true;
}

void TForm1::sx0Click()
{
    selectPattern(0);
}

void TForm1::sx1Click()
{
    selectPattern(1);
}

void TForm1::sx2Click()
{
    selectPattern(2);
}

void TForm1::sx3Click()
{
    selectPattern(3);
}

void TForm1::adjustStrip(preview::Strip strip, const BrightnessSlider *slider)
{
    // While the mouse holds the slider its moves show at once and are
    // recorded when the gesture ends.
    m_editor.setPosition(strip, slider->value(),
                         slider->inMouseGesture() ? edit::Editor::Input::Mouse
                                                  : edit::Editor::Input::Key);
}

void TForm1::titleLChange()
{
    adjustStrip(preview::Strip::Title, titleL);
}

void TForm1::backgrndLChange()
{
    adjustStrip(preview::Strip::Backgrnd, backgrndL);
}

void TForm1::softLChange()
{
    adjustStrip(preview::Strip::Soft, softL);
}

void TForm1::Button1Click()
{
    // The dialog shows this folder without the trailing separator; from the
    // second use on it opens on the file chosen last.
    od.initialFolder = m_programFolder + QStringLiteral("Images");
    const std::optional<QString> chosen = m_dialogs.choosePicture(this, od);
    if (!chosen)
        return;
    od.initialFile = *chosen;
    loadBackground(*chosen);
}

void TForm1::loadBackground(const QString &path)
{
    // Read in full before anything is touched: a picture that fails to load
    // leaves the thumbnail, the strips and the preview with the last good
    // one. The step keeps only the placed screen, so undo never reads a file.
    const preview::PlacedPicture picture = preview::loadPlaced(path);
    m_editor.takePicture({path, picture.placement, picture.screen});
}

void TForm1::applyPlacement(const preview::Placement &placement)
{
    const QString &path = m_editor.edit().picture.path;
    if (path.isEmpty())
        return;
    const preview::PlacedPicture placed = preview::loadPlaced(path, placement);
    m_editor.setPlacement(placed.placement, placed.screen);
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_centred && windowHandle())
        windowHandle()->installEventFilter(this);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // The first exposure comes once the window manager has framed the window.
    if (!m_centred && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        m_centred = true;
        windowHandle()->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this, [this] { centreOnScreen(); }, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::centreOnScreen()
{
    // With its title bar the window may be taller than a small screen at a
    // large scale allows for its centre; the frame is centred, or kept at
    // the top.
    if (const QScreen *screen = this->screen()) {
        const QPoint at = centredIn(frameGeometry().size(), screen->availableGeometry());
        if (at != frameGeometry().topLeft())
            move(at);
    }
}

void TForm1::moveBeside(QWidget &window, QSize size, std::optional<int> clearOf) const
{
    if (const QScreen *screen = this->screen())
        window.move(placeBeside(size, frameGeometry(), screen->availableGeometry(), clearOf));
}

void TForm1::PlacePicture1Click()
{
    // The picture as the dialog finds it: Cancel puts it back.
    const edit::Picture before = m_editor.edit().picture;
    if (before.path.isEmpty())
        return;
    // The whole picture at a reduced size; a picture that no longer loads
    // stops the command here, with nothing changed.
    const preview::PictureRegion overview =
        preview::loadOverview(before.path, PlaceDialog::overviewBounds(devicePixelRatio()));

    PlaceDialog dialog(overview, before.placement, this);
    dialog.adjustSize();
    // Beside the main window, or where the screen is too narrow for that, at
    // least clear of the handset's screen, so the preview stays in sight; on
    // a small screen (or at a large scale) its view gets smaller to make room.
    // The dialog's decorations are taken to be as wide as this window's.
    // Where even that leaves too little room, this window steps to the
    // screen's left edge while the dialog is open, and back after it.
    const QSize decorations = frameGeometry().size() - size();
    const auto clearOf = [this] { return Imag->mapToGlobal(QPoint(Imag->width(), 0)).x(); };
    const QPoint home = pos();
    const auto backHome = qScopeGuard([this, home] {
        if (pos() != home)
            move(home);
    });
    if (const QScreen *screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        const QSize wanted = dialog.sizeHint();
        const QSize beside = roomBeside(frameGeometry(), room, clearOf(), decorations);
        if ((wanted.width() > beside.width() || wanted.height() > beside.height()) &&
            frameGeometry().left() > room.left())
            move(room.left(), home.y());
        dialog.fitWithin(roomBeside(frameGeometry(), room, clearOf(), decorations));
    }
    moveBeside(dialog, dialog.size() + decorations, clearOf());
    // The preview follows at once from the overview, and exactly once a
    // change comes to rest; the exact screen is kept for OK.
    struct Exact
    {
        preview::Placement asked;
        preview::PlacedPicture placed;
    };
    Exact exact{before.placement, {{}, before.placement, before.screen}};
    connect(&dialog, &PlaceDialog::placementChanged, this,
            [&](const preview::Placement &placement, bool settled) {
                run([&] {
                    if (!settled) {
                        m_editor.tryPlacement(placement,
                                              preview::placeOnScreen(overview, placement));
                        return;
                    }
                    exact = {placement, preview::loadPlaced(before.path, placement)};
                    m_editor.tryPlacement(exact.placed.placement, exact.placed.screen);
                });
            });
    m_dialogs.execModal(&dialog);
    if (dialog.result() != QDialog::Accepted) {
        m_editor.tryPlacement(before.placement, before.screen);
        return;
    }
    // OK commits what the settled preview read; only a change that had no
    // time to settle is read now.
    try {
        if (exact.asked != dialog.placement())
            exact = {dialog.placement(), preview::loadPlaced(before.path, dialog.placement())};
    } catch (...) {
        m_editor.tryPlacement(before.placement, before.screen);
        throw;
    }
    m_editor.setPlacement(exact.placed.placement, exact.placed.screen);
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedPicture(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const std::optional<QString> path = droppedPicture(event->mimeData());
    if (!path) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Loaded once the drop has finished, so an error box never holds up the
    // program the picture was dragged from.
    QMetaObject::invokeMethod(
        this,
        [this, file = *path] {
            run([&] {
                od.initialFile = file;
                loadBackground(file);
            });
        },
        Qt::QueuedConnection);
}

void TForm1::N9Click()
{
    close();
}

void TForm1::N7Click()
{
    const edit::Edit &edit = m_editor.edit();
    saveStrips(this, m_dialogs, sd, m_editor.strips(), edit.pattern, edit.dithering);
}

void TForm1::N4Click()
{
    openHelpFile(m_dialogs, this, m_programFolder, QStringLiteral("Help.txt"));
}

void TForm1::Informationru1Click()
{
    openHelpFile(m_dialogs, this, m_programFolder, QStringLiteral("Help_ru.txt"));
}

void TForm1::N6Click()
{
    if (m_form3)
        m_dialogs.execModal(m_form3);
}

void TForm1::Undo1Click()
{
    m_editor.undo();
}

void TForm1::Redo1Click()
{
    m_editor.redo();
}

void TForm1::Handsetcolours161Click()
{
    m_editor.setHandsetColours(Handsetcolours161->isChecked());
}

void TForm1::Zoom1Click()
{
    // One window for the whole run: opening it again brings it to the front.
    if (!m_zoom) {
        m_zoom = new ZoomWindow(this);
        // Beside the main window where the screen has room, so neither hides
        // the other.
        moveBeside(*m_zoom, m_zoom->size(), std::nullopt);
    }
    m_zoom->show();
    m_zoom->raise();
    m_zoom->activateWindow();
    imagRefresh();
}

void TForm1::reportFailure(const std::exception_ptr &failure)
{
    m_dialogs.showError(errorBoxText(translatedMessage(failureMessage(failure))));
}

} // namespace tavrenel::app
