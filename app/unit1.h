#pragma once

// app/: the editor's windows and dialogs and both programs' entry points;
// the only layer that uses Qt Widgets. It may use every layer below.
//
// The main window's controls keep the names the program's documents give:
//   ima1        the handset picture; Imag its screen, the live preview
//   openi       the hidden holder of the placed 128 x 128 screen
//   backgr      the background thumbnail; Button1 ("...") opens a picture
//   sx          the pattern list; sx0-sx3 the patterns in Editing > Skin
//   titleL, backgrndL, softL   the brightness sliders, captioned Label1-3
//   GroupBox1-3 the "Skin", "Brightness" and "Background images" frames
//   StatusBar1  the status line, with statusPanel0 and statusPanel1
//   MainMenu1   the menu bar:
//     N1 File:    N7 Save, ExportSheet1 Export preview sheet, N17 (separator),
//                 OpenProject1 Open project, SaveProject1 Save project,
//                 SaveProjectAs1 Save project as, N8 (separator), N9 Exit
//     N2 Editing: Undo1, Redo1, N16 (separator), N10 Skin, N15 Background
//                 images, PlacePicture1 Place picture
//     View1 View: Handsetcolours161 Handset colours, Zoom1 Zoom, Dithering1
//                 Dithering (None1, Ordered881, Errordiffusion1),
//                 Usecolourprofile1 Use the picture's colour profile
//     N3 Help:    N4 Information, Informationru1 Information_ru, N5
//                 (separator), N6 About
//   od, sd      the settings of the open-picture and the folder dialog
// A handler is named after its control and event: sxClick, titleLChange,
// Button1Click, N7Click...

#include "app/brightnessslider.h"
#include "app/decodeworker.h"
#include "app/dialogs.h"
#include "app/picturebox.h"
#include "edit/editor.h"
#include "preview/picture.h"
#include "preview/placement.h"

#include <QMainWindow>
#include <QScopeGuard>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QAction;
class QMimeData;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;

namespace tavrenel::app {

// The default background, below the program's folder.
inline constexpr char kDefaultBackground[] = "Images/xp_blue.jpg";

// The picture file a drop carries: exactly one local file whose extension
// the loader knows (in any case), or a skin's strip file. Anything else is no
// picture to this window.
std::optional<QString> droppedPicture(const QMimeData *data);

class TForm3;
class ZoomWindow;

// The main window: the handset with the live preview on its screen, the
// pattern choice, the three brightness sliders and the background thumbnail.
// The edit lives in the editor object; the handlers hand it the user's
// choices, and refresh() brings every control up to date from it. Every way
// in from the user (menu item, list, slider, button, drop) runs its handler
// through run(), which reports a failure in the error box and lets the
// program go on; handlers that call each other let errors pass, so one
// failure stops the whole command and is reported once.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    // programFolder is where the program's own files lie (the executable's
    // folder, with a trailing "/"). Construction runs FormCreate, which may
    // report errors through dialogs before the window is shown.
    TForm1(Dialogs &dialogs, QString programFolder, QWidget *parent = nullptr);
    ~TForm1() override;

    QMenuBar *MainMenu1 = nullptr;
    QMenu *N1 = nullptr;
    QAction *OpenProject1 = nullptr;   // "Open project...", Ctrl+O
    QAction *SaveProject1 = nullptr;   // "Save project", Ctrl+Shift+S
    QAction *SaveProjectAs1 = nullptr; // "Save project as..."
    QAction *N17 = nullptr;
    QAction *N7 = nullptr;
    QAction *ExportSheet1 = nullptr; // "Export preview sheet..."
    QAction *N8 = nullptr;
    QAction *N9 = nullptr;
    QMenu *N2 = nullptr;
    QAction *Undo1 = nullptr;
    QAction *Redo1 = nullptr;
    QAction *N16 = nullptr;
    QMenu *N10 = nullptr;
    QAction *sx0 = nullptr;
    QAction *sx1 = nullptr;
    QAction *sx2 = nullptr;
    QAction *sx3 = nullptr;
    QAction *N15 = nullptr;
    QAction *PlacePicture1 = nullptr; // "Place picture...", Ctrl+P
    QMenu *N3 = nullptr;
    QAction *N4 = nullptr;
    QAction *Informationru1 = nullptr;
    QAction *N5 = nullptr;
    QAction *N6 = nullptr;
    QMenu *View1 = nullptr;
    QAction *Handsetcolours161 = nullptr;
    QAction *Zoom1 = nullptr;
    QMenu *Dithering1 = nullptr;
    QAction *None1 = nullptr;
    QAction *Ordered881 = nullptr;
    QAction *Errordiffusion1 = nullptr;
    QAction *Usecolourprofile1 = nullptr; // checkable, off at start

    PictureBox *ima1 = nullptr;
    PictureBox *Imag = nullptr;
    PictureBox *openi = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *statusPanel0 = nullptr; // 250 wide: what became of the picture's colour profile
    QLabel *statusPanel1 = nullptr; // 50 wide, the maker's credit
    QGroupBox *GroupBox1 = nullptr;
    QComboBox *sx = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label1 = nullptr;
    BrightnessSlider *titleL = nullptr;
    QLabel *Label2 = nullptr;
    BrightnessSlider *backgrndL = nullptr;
    QLabel *Label3 = nullptr;
    BrightnessSlider *softL = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    PictureBox *backgr = nullptr;
    QPushButton *Button1 = nullptr;
    OpenPictureRequest od;
    FolderRequest sd;
    SaveFileRequest sheetRequest; // the preview sheet's file dialog

    // The edit: its value, its strips and the editing history.
    edit::Editor &editor() { return m_editor; }
    const edit::Editor &editor() const { return m_editor; }
    Dialogs &dialogs() const { return m_dialogs; }
    const QString &programFolder() const { return m_programFolder; }

    void FormCreate();
    void imagRefresh();
    void sxClick();
    void sx0Click();
    void sx1Click();
    void sx2Click();
    void sx3Click();
    void titleLChange();
    void backgrndLChange();
    void softLChange();
    void Button1Click();
    void CopyImag();
    void PlacePicture1Click();
    void N9Click();
    void N7Click();
    void ExportSheet1Click();
    void N4Click();
    void Informationru1Click();
    void N6Click();
    void Undo1Click();
    void Redo1Click();
    void Handsetcolours161Click();
    void Zoom1Click();
    // Reads the picture in use again with or without its colour profile, as
    // the item's check says: one "Colour profile" step. A picture that no
    // longer loads changes nothing, the check mark included.
    void Usecolourprofile1Click();
    void OpenProject1Click();
    void SaveProject1Click();
    void SaveProjectAs1Click();

    // Opens a project file: its picture placed, its positions, pattern and
    // dithering, as one "Open project" step. A project or picture that
    // cannot be read throws with nothing changed. Does not ask about the
    // open project's changes (OpenProject1Click does).
    void openProject(const QString &path);
    // The open project file, empty while none is open.
    const QString &projectPath() const { return m_projectPath; }
    // Whether the edit differs from what the open project file holds.
    bool projectModified() const;

    // Places the picture in use anew, reading it exactly: one "Placement"
    // step. A picture that fails to load, or a placement that does not suit
    // it, throws with nothing changed.
    void applyPlacement(const preview::Placement &placement);
    // The View menu's choices, as its items make them.
    void setDithering(handset::Dithering dithering) { m_editor.setDithering(dithering); }
    void setHandsetColours(bool on) { m_editor.setHandsetColours(on); }
    // True while a picture the user chose (by the dialog or a drop) or a
    // settled placement decodes: the result is taken, or its failure
    // reported, once it arrives. Meanwhile the window paints but takes no
    // input, except Escape, which stops the loading with nothing changed.
    bool loading() const { return m_loader.busy(); }
    // How the window reads a picture file and places it on the screen
    // (handset::loadPlaced, with or without the picture's colour profile); a
    // test puts in a slow one. It runs on the decode
    // worker's thread for the pictures the user chooses and the settled
    // placements, on the window's own for the rest.
    using PlacedReader = std::function<preview::PlacedPicture(
        const QString &path, const preview::Placement &placement, preview::ProfileUse profiles)>;
    void setPlacedReader(PlacedReader reader) { m_readPlaced = std::move(reader); }
    // The Zoom window once it has been opened, else null.
    ZoomWindow *zoomWindow() const { return m_zoom; }

    // The About dialog, created by the entry point right after this window.
    void setAboutDialog(TForm3 *form) { m_form3 = form; }

    // Runs one handler's body; an error it throws ends the body and is shown
    // in the application's error box. What the body changed in the edit is
    // drawn once, when it ends (a failure to draw is reported the same way).
    // Exceptions never reach Qt's event loop.
    template <typename Body> void run(Body &&body);

protected:
    // With unsaved project changes, asks Save / Discard / Cancel first.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The form's controls and menus (form1layout.cpp).
    void createMenu();
    void createViewMenu();
    void createControls();
    void wireSlider(BrightnessSlider *slider, preview::Strip strip, void (TForm1::*handler)());

    // Brings every control up to date from the edit: the list, the sliders
    // and the check marks, the enabled items and the history's texts, the
    // screen's holder and thumbnail (CopyImag) and the preview (imagRefresh).
    void refresh();
    // Reads a picture file, placed at the default, on the decode worker and
    // takes it as the picture in use once it arrives. A load that fails is
    // reported then, with nothing changed; a later load replaces it.
    void loadBackground(const QString &path);
    // Whether an input event is for one of this window's own widgets or
    // actions (not the Zoom window's, not a dialog's).
    bool isOwnInput(QObject *receiver) const;
    void selectPattern(int index);
    // Before the open project is replaced (another project or picture, the
    // window closing): with unsaved changes asks whether to save them. False
    // when the user cancels; a save that fails throws.
    bool settleUnsavedProject();
    // Writes the edit as the project file `path` and keeps it as the open
    // project.
    void writeProject(const QString &path);
    // The caption: the program's title, and the open project's name with
    // "*" while the edit differs from it.
    QString caption() const;
    void adjustStrip(preview::Strip strip, const BrightnessSlider *slider);
    // Centres the window, its frame included, on its screen.
    void centreOnScreen();
    // Moves a window of `size` beside this one (placeBeside in beside.h).
    void moveBeside(QWidget &window, QSize size, std::optional<int> clearOf) const;
    // The selected pattern's overlay, decoded once per pattern.
    const QImage &overlay();
    void reportFailure(const std::exception_ptr &failure);

    Dialogs &m_dialogs;
    QString m_programFolder;
    edit::Editor m_editor;
    TForm3 *m_form3 = nullptr;
    ZoomWindow *m_zoom = nullptr;
    bool m_centred = false; // centred with the window manager's frame
    QImage m_overlay;
    int m_overlayIndex = -1;
    // Handlers running now (run() nests), and whether the edit has changed
    // since the controls last showed it; they have not shown it at first.
    int m_running = 0;
    bool m_stale = true;
    // The picture openi and backgr show.
    edit::Picture m_shownPicture;
    // The open project file (absolute; empty for none) and what it holds.
    QString m_projectPath;
    exporting::Project m_savedProject;
    PlacedReader m_readPlaced;
    // The window's input is held back while a chosen picture loads.
    bool m_holdInput = false;
    // Pictures decode here, off the window's thread; the last member, so it
    // ends (waiting for a running decode) before anything its handlers use.
    DecodeWorker m_loader;
};

template <typename Body> void TForm1::run(Body &&body)
{
    ++m_running;
    const auto leave = qScopeGuard([this] { --m_running; });
    try {
        body();
        if (m_stale)
            refresh();
    } catch (...) {
        reportFailure(std::current_exception());
    }
}

} // namespace tavrenel::app
