#include "app/unit1.h"

#include "app/beside.h"
#include "app/failure.h"
#include "app/fonts.h"
#include "app/placedialog.h"
#include "app/savecommand.h"
#include "app/screenview.h"
#include "app/sheetcommand.h"
#include "app/title.h"
#include "app/translations.h"
#include "app/unit3.h"
#include "app/zoomwindow.h"
#include "export/project.h"
#include "handset/skin.h"
#include "preview/builtin.h"
#include "preview/picture.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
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
    if (!handset::opensAsPicture(path) || QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

TForm1::TForm1(Dialogs &dialogs, QString programFolder, QWidget *parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_programFolder(std::move(programFolder)),
      m_readPlaced([](const QString &path, const preview::Placement &placement,
                      preview::ProfileUse profiles) {
          return handset::loadPlaced(path, placement, profiles);
      })
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    // A fixed dialog-like frame: system menu, minimise and close, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(windowFont());
    setAcceptDrops(true);
    od.filter = handset::openFilter([](const char *name) { return tr(name); });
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

    m_loader.setBusyWidget(Imag);
    connect(&m_loader, &DecodeWorker::idle, this, [this] {
        if (m_holdInput)
            qApp->removeEventFilter(this);
        m_holdInput = false;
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
        const preview::PlacedPicture background =
            m_readPlaced(path, {}, preview::ProfileUse::Ignore);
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
    Usecolourprofile1->setChecked(edit.picture.colourProfile);
    // The status line tells when the picture in use was read without the
    // colour profile it was asked to use; it is empty otherwise.
    statusPanel0->setText(translatedMessage(preview::colourNoteMessage(edit.picture.colourNote)));
    None1->setChecked(edit.dithering == handset::Dithering::None);
    Ordered881->setChecked(edit.dithering == handset::Dithering::Ordered);
    Errordiffusion1->setChecked(edit.dithering == handset::Dithering::Diffusion);
    PlacePicture1->setEnabled(!edit.picture.path.isEmpty()); // once a picture has loaded
    // A project holds a picture: there is none to save before one has loaded.
    SaveProject1->setEnabled(!edit.picture.path.isEmpty());
    SaveProjectAs1->setEnabled(!edit.picture.path.isEmpty());
    setWindowTitle(caption());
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
    // A new picture ends the open project: its changes are settled first.
    if (!settleUnsavedProject())
        return;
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
    // The window keeps painting while the picture decodes, but takes no
    // input until it has arrived, so the commands come in the order the user
    // gave them, as if the load had been instant.
    if (!m_holdInput)
        qApp->installEventFilter(this);
    m_holdInput = true;
    // The picture is read with its colour profile when the item is checked.
    const edit::Picture &inUse = m_editor.edit().picture;
    m_loader.request<preview::PlacedPicture>(
        [path, profiles = inUse.profileUse(), read = m_readPlaced] {
            return read(path, {}, profiles);
        },
        [this, path, colourProfile = inUse.colourProfile](Decoded<preview::PlacedPicture> decoded) {
            run([&] {
                const preview::PlacedPicture picture = decoded.take();
                // A skin's strip file brings the skin's pattern along.
                m_editor.takePicture(
                    {path, picture.placement, picture.screen, colourProfile, picture.colourNote},
                    handset::skinPattern(path));
                // The edit no longer comes from the project file.
                m_projectPath.clear();
                m_stale = true;
            });
        });
}

bool TForm1::isOwnInput(QObject *receiver) const
{
    // Widgets, actions and shortcuts below this window, its menus included,
    // but not those of a window of its own (the Zoom window, a dialog).
    for (const QObject *object = receiver; object; object = object->parent()) {
        if (object == this)
            return true;
        if (object->isWidgetType() && static_cast<const QWidget *>(object)->isWindow() &&
            !qobject_cast<const QMenu *>(object))
            return false;
    }
    return false;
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
    if (!m_holdInput || !m_loader.busy())
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && isOwnInput(watched)) {
            m_loader.drop();
            return true;
        }
        [[fallthrough]];
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        if (isOwnInput(watched))
            return true;
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::applyPlacement(const preview::Placement &placement)
{
    const edit::Picture &picture = m_editor.edit().picture;
    if (picture.path.isEmpty())
        return;
    const preview::PlacedPicture placed =
        m_readPlaced(picture.path, placement, picture.profileUse());
    m_editor.setPlacement(placed.placement, placed.screen, placed.colourNote);
}

void TForm1::Usecolourprofile1Click()
{
    const bool on = Usecolourprofile1->isChecked();
    // The mark follows the edit: until the picture has been read again it
    // shows the setting in use, and a read that fails leaves it so.
    Usecolourprofile1->setChecked(!on);
    const edit::Picture &picture = m_editor.edit().picture;
    if (picture.path.isEmpty()) {
        m_editor.setColourProfile(on, picture.screen, preview::ColourNote::None);
        return;
    }
    const preview::PlacedPicture placed =
        m_readPlaced(picture.path, picture.placement,
                     on ? preview::ProfileUse::Apply : preview::ProfileUse::Ignore);
    m_editor.setColourProfile(on, placed.screen, placed.colourNote);
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_centred && windowHandle())
        windowHandle()->installEventFilter(this);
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
    const preview::PictureRegion overview = handset::loadOverview(
        before.path, PlaceDialog::overviewBounds(devicePixelRatio()), before.profileUse());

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
    Exact exact{before.placement, {{}, before.placement, before.screen, before.colourNote}};
    connect(&dialog, &PlaceDialog::placementChanged, this,
            [&](const preview::Placement &placement, bool settled) {
                run([&] {
                    // A settled placement asked for before is no longer wanted.
                    m_loader.drop();
                    m_editor.tryPlacement(placement, preview::placeOnScreen(overview, placement));
                    if (!settled)
                        return;
                    // The exact pixels decode meanwhile and replace the
                    // overview's when they arrive.
                    m_loader.request<preview::PlacedPicture>(
                        [path = before.path, placement, profiles = before.profileUse(),
                         read = m_readPlaced] { return read(path, placement, profiles); },
                        [&, placement](Decoded<preview::PlacedPicture> decoded) {
                            run([&] {
                                exact = {placement, decoded.take()};
                                m_editor.tryPlacement(exact.placed.placement, exact.placed.screen);
                            });
                        });
                });
            });
    m_dialogs.execModal(&dialog);
    // A decode still out ends unseen: its handler would outlive the dialog.
    m_loader.drop();
    if (dialog.result() != QDialog::Accepted) {
        m_editor.tryPlacement(before.placement, before.screen);
        return;
    }
    // OK commits what the settled preview read; only a change that had no
    // time to settle is read now.
    try {
        if (exact.asked != dialog.placement())
            exact = {dialog.placement(),
                     m_readPlaced(before.path, dialog.placement(), before.profileUse())};
    } catch (...) {
        m_editor.tryPlacement(before.placement, before.screen);
        throw;
    }
    m_editor.setPlacement(exact.placed.placement, exact.placed.screen, exact.placed.colourNote);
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
                if (!settleUnsavedProject())
                    return;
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

void TForm1::ExportSheet1Click()
{
    // First offered beside the strip files last saved.
    if (sheetRequest.initialPath.isEmpty())
        sheetRequest.initialPath = defaultSheetPath(sd.initialFolder);
    exportPreviewSheet(this, m_dialogs, sheetRequest, m_editor.strips(), m_editor.edit().dithering);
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
        // the other. Its frame is taken to be as wide as this window's.
        moveBeside(*m_zoom, m_zoom->size() + (frameGeometry().size() - size()), std::nullopt);
    }
    m_zoom->show();
    m_zoom->raise();
    m_zoom->activateWindow();
    imagRefresh();
}

namespace {

// The one entry of the project dialogs' filter.
QString projectFilter()
{
    return TForm1::tr("Tavrenel Edit projects") + QStringLiteral(" (*.") +
           QLatin1String(exporting::kProjectExtension) + u')';
}

} // namespace

QString TForm1::caption() const
{
    QString text = QString::fromUtf8(kApplicationTitle);
    if (!m_projectPath.isEmpty()) {
        text += QStringLiteral(" \u2014 ") + QFileInfo(m_projectPath).fileName();
        if (projectModified())
            text += u'*';
    }
    return text;
}

bool TForm1::projectModified() const
{
    return !m_projectPath.isEmpty() && edit::projectOf(m_editor.edit()) != m_savedProject;
}

bool TForm1::settleUnsavedProject()
{
    if (!projectModified())
        return true;
    switch (m_dialogs.askUnsaved(this, QString::fromUtf8(kApplicationTitle),
                                 tr("The project %1 has changes that are not saved. Save them?")
                                     .arg(QFileInfo(m_projectPath).fileName()))) {
    case UnsavedChoice::Save:
        writeProject(m_projectPath);
        return true;
    case UnsavedChoice::Discard:
        return true;
    case UnsavedChoice::Cancel:
        break;
    }
    return false;
}

void TForm1::OpenProject1Click()
{
    if (!settleUnsavedProject())
        return;
    ProjectFileRequest request;
    request.mode = ProjectFileRequest::Mode::Open;
    request.title = tr("Open project");
    request.filter = projectFilter();
    // The open project's folder, else the picture's.
    const QString &picture = m_editor.edit().picture.path;
    request.initialPath = !m_projectPath.isEmpty() ? QFileInfo(m_projectPath).absolutePath()
                          : picture.isEmpty()      ? QString()
                                                   : QFileInfo(picture).absolutePath();
    const std::optional<QString> chosen = m_dialogs.chooseProjectFile(this, request);
    if (!chosen)
        return;
    openProject(*chosen);
}

void TForm1::openProject(const QString &path)
{
    // Read in full before anything is touched: a project or picture that
    // fails leaves the edit and the open project as they were.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const exporting::Project project = exporting::readProject(absolute);
    // The picture is read as the colour profile item says, as any picture.
    const edit::Picture &inUse = m_editor.edit().picture;
    const preview::PlacedPicture picture =
        exporting::loadProjectPicture(project, absolute, inUse.profileUse());
    m_editor.takeEdit(edit::editOf(project, picture, inUse.colourProfile), tr("Open project"));
    m_projectPath = absolute;
    m_savedProject = project;
    od.initialFile = project.picture;
    m_stale = true;
}

void TForm1::SaveProject1Click()
{
    if (m_editor.edit().picture.path.isEmpty())
        return;
    if (m_projectPath.isEmpty())
        SaveProjectAs1Click();
    else
        writeProject(m_projectPath);
}

void TForm1::SaveProjectAs1Click()
{
    const QString &picture = m_editor.edit().picture.path;
    if (picture.isEmpty())
        return;
    ProjectFileRequest request;
    request.mode = ProjectFileRequest::Mode::Save;
    request.title = tr("Save project as");
    request.filter = projectFilter();
    // The open project, else a project named after the picture, beside it.
    const QFileInfo pictureFile(picture);
    request.initialPath = !m_projectPath.isEmpty()
                              ? m_projectPath
                              : pictureFile.absolutePath() + u'/' + pictureFile.completeBaseName() +
                                    u'.' + QLatin1String(exporting::kProjectExtension);
    std::optional<QString> chosen = m_dialogs.chooseProjectFile(this, request);
    if (!chosen)
        return;
    // A name typed without any extension gets the projects' one.
    if (QFileInfo(*chosen).suffix().isEmpty())
        *chosen += u'.' + QLatin1String(exporting::kProjectExtension);
    writeProject(*chosen);
}

void TForm1::writeProject(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const exporting::Project project = edit::projectOf(m_editor.edit());
    exporting::saveProject(project, absolute);
    m_projectPath = absolute;
    m_savedProject = project;
    m_stale = true;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    bool close = false;
    run([&] { close = settleUnsavedProject(); });
    event->setAccepted(close);
}

void TForm1::reportFailure(const std::exception_ptr &failure)
{
    m_dialogs.showError(errorBoxText(translatedMessage(failureMessage(failure))));
}

} // namespace tavrenel::app
