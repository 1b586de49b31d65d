#pragma once

// app/: the editor's windows and dialogs and both programs' entry points;
// the only layer that uses Qt Widgets. It may use every layer below.

#include "app/dialogs.h"
#include "app/picturebox.h"
#include "base/error.h"
#include "export/pipeline.h"
#include "preview/strips.h"

#include <QMainWindow>
#include <QString>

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

namespace tavrenel::preview {
struct Picture;
}

namespace tavrenel::app {

// The filter of the open-picture dialog, as the program writes it; its names
// are translated with the window's texts.
inline constexpr char kPictureFilter[] =
    QT_TRANSLATE_NOOP("tavrenel::app::TForm1",
                      "All (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|JPEG Image File (*.jpg)|*.jpg|"
                      "JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp");

// The default background, below the program's folder.
inline constexpr char kDefaultBackground[] = "Images/xp_blue.jpg";

// The picture file a drop carries: exactly one local file ending in .jpg,
// .jpeg or .bmp (in any case). Anything else is no picture to this window.
std::optional<QString> droppedPicture(const QMimeData *data);

class TForm3;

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
    QMenu *N10 = nullptr;
    QAction *sx0 = nullptr;
    QAction *sx1 = nullptr;
    QAction *sx2 = nullptr;
    QAction *sx3 = nullptr;
    QAction *N15 = nullptr;
    QMenu *N3 = nullptr;
    QAction *N4 = nullptr;
    QAction *Informationru1 = nullptr;
    QAction *N5 = nullptr;
    QAction *N6 = nullptr;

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
    QSlider *titleL = nullptr;
    QLabel *Label2 = nullptr;
    QSlider *backgrndL = nullptr;
    QLabel *Label3 = nullptr;
    QSlider *softL = nullptr;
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
    void N9Click();
    void N7Click();
    void N4Click();
    void Informationru1Click();
    void N6Click();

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
    void showBackground(const preview::Picture &picture);
    void createMenu();
    void selectPattern(int index);
    void adjustStrip(preview::Strip strip, const QSlider *slider);
    exporting::Positions sliderPositions() const;
    // The selected pattern's overlay, decoded once per pattern.
    const QImage &overlay();
    void reportError(const QString &message);

    Dialogs &m_dialogs;
    QString m_programFolder;
    TForm3 *m_form3 = nullptr;
    QImage m_overlay;
    int m_overlayIndex = -1;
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
