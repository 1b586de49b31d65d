#pragma once

// app/: the editor's windows and dialogs and both programs' entry points;
// the only layer that uses Qt Widgets. It may use every layer below.

#include "app/brightnessslider.h"
#include "app/dialogs.h"
#include "app/picturebox.h"
#include "base/error.h"
#include "export/pipeline.h"
#include "handset/dithering.h"
#include "preview/placement.h"
#include "preview/strips.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <optional>

class QAction;
class QMimeData;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QSlider;
class QStatusBar;
class QUndoCommand;
class QUndoStack;

namespace tavrenel::preview {
struct PlacedPicture;
}

namespace tavrenel::app {

// The default background, below the program's folder.
inline constexpr char kDefaultBackground[] = "Images/xp_blue.jpg";

// The picture file a drop carries: exactly one local file whose extension
// the loader knows (in any case). Anything else is no picture to this window.
std::optional<QString> droppedPicture(const QMimeData *data);

class TForm3;
class ZoomWindow;

// The main window: the handset with the live preview on its screen, the
// pattern choice, the three brightness sliders and the background thumbnail.
// Controls keep their names as members and objectNames. Every way in from
// the user (menu item, list, slider, button, drop) runs its handler through
// run(), which reports a failure in the error box and lets the program go on;
// handlers that call each other let errors pass, so one failure stops the
// whole command and is reported once.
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
    QAction *N7 = nullptr;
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
    // "View": what the handset really shows, closer up.
    QMenu *View1 = nullptr;
    QAction *Handsetcolours161 = nullptr;
    QAction *Zoom1 = nullptr;
    QMenu *Dithering1 = nullptr;
    QAction *None1 = nullptr;
    QAction *Ordered881 = nullptr;
    QAction *Errordiffusion1 = nullptr;

    PictureBox *ima1 = nullptr;
    PictureBox *Imag = nullptr;
    PictureBox *openi = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *statusPanel0 = nullptr; // 250 wide, empty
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
    // The settings of the open-picture dialog and of the folder dialog; the
    // dialogs themselves open through the Dialogs seam.
    OpenPictureRequest od;
    FolderRequest sd;

    // The program's strip set, shared by the preview, the sliders and the save.
    preview::StripSet strips;

    Dialogs &dialogs() const { return m_dialogs; }
    const QString &programFolder() const { return m_programFolder; }
    // The selected pattern: the item index of sx, 0..3.
    int patternIndex() const;

    // The editing history behind "Undo" and "Redo": slider positions, the
    // pattern and the background picture. Saving and what only changes the
    // view are not in it.
    QUndoStack *history() const { return m_history; }
    // Steps the history keeps; older ones are dropped. A picture step holds
    // two pictures of at most 128 x 128 pixels, so the history stays small.
    static constexpr int kHistoryLimit = 100;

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

    // The picture in use (empty when none has loaded) and where it lies on
    // the screen. A new picture starts at the default placement.
    const QString &picturePath() const { return m_picturePath; }
    const preview::Placement &placement() const { return m_placement; }
    // Places the picture in use anew, re-reading it exactly, and cuts the
    // strips through CopyImag. A picture that fails to load, or a placement
    // that does not suit it, throws with nothing changed.
    void applyPlacement(const preview::Placement &placement);

    // What the picture steps of the history hold: the picture's file, its
    // placement and the 128 x 128 screen cut from it.
    struct Background
    {
        QString path;
        preview::Placement placement;
        QImage screen;
        bool operator==(const Background &) const = default;
    };

    void N9Click();
    void N7Click();
    void N4Click();
    void Informationru1Click();
    void N6Click();
    void Undo1Click();
    void Redo1Click();
    void Handsetcolours161Click();
    void Zoom1Click();

    // How the save, the 16-bit view and the Zoom window pack the strips into
    // the handset's 16 bits; checks its menu item and redraws.
    handset::Dithering dithering() const { return m_dithering; }
    void setDithering(handset::Dithering dithering);
    // The user's choice from the menu: one step of the history.
    void chooseDithering(handset::Dithering dithering);
    // Whether the preview shows the handset's colours (what the save writes,
    // widened back to 8 bits) instead of the 24-bit strips.
    bool handsetColours() const { return m_handsetColours; }
    void setHandsetColours(bool on);
    // The Zoom window once it has been opened, else null.
    ZoomWindow *zoomWindow() const { return m_zoom; }

    // The About dialog, created by the entry point right after this window.
    void setAboutDialog(TForm3 *form) { m_form3 = form; }

    // Runs one handler's body: an error it throws ends the body and is shown
    // in the application's error box. Exceptions never reach Qt's event loop.
    template <typename Body> void run(Body &&body);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createControls();
    // Loads a picture file into openi and cuts it into the strips. A load that
    // fails throws before anything has changed.
    void loadBackground(const QString &path);
    void showBackground(const QString &path, const preview::PlacedPicture &picture);
    // Puts a 128 x 128 screen into openi and cuts it into the strips.
    void showScreen(const QImage &screen);
    void placeBeside(QWidget &dialog) const;
    void createMenu();
    void createHistory();
    void createViewMenu();
    void selectPattern(int index);
    void adjustStrip(preview::Strip strip, const QSlider *slider);
    exporting::Positions sliderPositions() const;
    // The selected pattern's overlay, decoded once per pattern.
    const QImage &overlay();
    void reportError(const QString &message);

    BrightnessSlider *brightness(preview::Strip strip) const;
    void wireSlider(preview::Strip strip, void (TForm1::*handler)());
    // Record what a command of the user changed as one step of the history.
    void recordStep(QUndoCommand *step);
    void recordSlider(preview::Strip strip, int joinKey);
    void recordPattern();
    // Runs an undo or a redo: the handlers run, nothing is recorded.
    template <typename Body> void replay(Body &&body);

    Dialogs &m_dialogs;
    QString m_programFolder;
    TForm3 *m_form3 = nullptr;
    QImage m_overlay;
    int m_overlayIndex = -1;

    QUndoStack *m_history = nullptr;
    bool m_replaying = false;
    // Where the history last left each slider and the pattern.
    std::array<int, 3> m_recordedPosition{};
    int m_recordedPattern = 0;
    // Key presses on one slider join into one step until anything else
    // happens; a mouse gesture's steps join under the key of its press.
    struct KeyRun
    {
        int strip = -1;
        int joinKey = 0;
    };
    KeyRun m_keyRun;
    int m_gestureKey = 0;
    int m_lastJoinKey = 0;
    handset::Dithering m_dithering = handset::Dithering::None;
    bool m_handsetColours = false;
    ZoomWindow *m_zoom = nullptr;
    QString m_picturePath;
    preview::Placement m_placement;

    Background currentBackground() const;
    void restoreBackground(const Background &background);
    void recordBackground(const QString &text, const Background &before);
};

template <typename Body> void TForm1::run(Body &&body)
{
    try {
        body();
    } catch (const Error &error) {
        reportError(error.message());
    } catch (const std::exception &error) {
        reportError(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace tavrenel::app
