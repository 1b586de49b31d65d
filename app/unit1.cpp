#include "app/unit1.h"

#include "app/fonts.h"
#include "app/history.h"
#include "app/placedialog.h"
#include "app/savecommand.h"
#include "app/title.h"
#include "app/translations.h"
#include "app/unit3.h"
#include "app/zoomwindow.h"
#include "base/bitmap.h"
#include "colour/adjust.h"
#include "preview/builtin.h"
#include "preview/compose.h"
#include "preview/picture.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QUndoStack>

#include <algorithm>
#include <array>
#include <utility>

namespace tavrenel::app {

namespace {

template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

BrightnessSlider *brightnessSlider(QWidget *parent, const char *name, QRect place)
{
    auto *slider = named(new BrightnessSlider(parent), name);
    slider->setGeometry(place);
    slider->setRange(colour::kMinLightnessShift, colour::kMaxLightnessShift);
    slider->setValue(0);
    slider->setSingleStep(1);
    slider->setPageStep(2);
    slider->setTickPosition(QSlider::TicksBelow);
    // One interval across the whole range: only the two end ticks are drawn.
    slider->setTickInterval(colour::kMaxLightnessShift - colour::kMinLightnessShift);
    return slider;
}

// Group boxes with the caption set into the frame's top line, so the
// controls' places inside the boxes read as the layout means them.
QGroupBox *groupBox(QWidget *parent, const char *name, const QString &caption, QRect place)
{
    auto *box = named(new QGroupBox(caption, parent), name);
    box->setGeometry(place);
    box->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 2px groove palette(mid); margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 7px; top: -1px; }"));
    return box;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, QPoint place)
{
    auto *result = named(new QLabel(text, parent), name);
    result->move(place);
    result->adjustSize();
    return result;
}

} // namespace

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
    createHistory();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    run([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    // The stack goes with the window's children, some of them after the menu
    // items its signals update.
    m_history->disconnect(this);
}

void TForm1::createMenu()
{
    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    setMenuBar(MainMenu1);
    const auto menu = [this](QWidget *parent, const char *name, const QString &caption) {
        auto *result = named(new QMenu(caption, parent), name);
        result->setFont(font()); // menus are windows of their own: they don't inherit it
        return result;
    };
    const auto item = [this](QMenu *parent, const char *name, const QString &caption,
                             void (TForm1::*handler)()) {
        auto *action = named(parent->addAction(caption), name);
        connect(action, &QAction::triggered, this,
                [this, handler] { run([&] { (this->*handler)(); }); });
        return action;
    };
    const auto separator = [](QMenu *parent, const char *name) {
        return named(parent->addSeparator(), name);
    };

    // The titles' mnemonics (Alt+F, Alt+E, Alt+V, Alt+H), F10 (menuKey below) and a
    // tap of Alt (the menu bar's own) reach the menus from the keyboard.
    N1 = menu(MainMenu1, "N1", tr("&File"));
    MainMenu1->addMenu(N1);
    N7 = item(N1, "N7", tr("Save (backgrnd, soft, title)"), &TForm1::N7Click);
    N7->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    N8 = separator(N1, "N8");
    N9 = item(N1, "N9", tr("Exit"), &TForm1::N9Click);
    N9->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    N2 = menu(MainMenu1, "N2", tr("&Editing"));
    MainMenu1->addMenu(N2);
    // Their texts and states follow the history (createHistory).
    Undo1 = item(N2, "Undo1", tr("Undo"), &TForm1::Undo1Click);
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = item(N2, "Redo1", tr("Redo"), &TForm1::Redo1Click);
    Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    N16 = separator(N2, "N16");
    N10 = menu(N2, "N10", tr("Skin"));
    N2->addMenu(N10);
    sx0 = item(N10, "sx0", tr("Pattern %1").arg(1), &TForm1::sx0Click);
    sx1 = item(N10, "sx1", tr("Pattern %1").arg(2), &TForm1::sx1Click);
    sx2 = item(N10, "sx2", tr("Pattern %1").arg(3), &TForm1::sx2Click);
    sx3 = item(N10, "sx3", tr("Pattern %1").arg(4), &TForm1::sx3Click);
    for (QAction *pattern : {sx0, sx1, sx2, sx3})
        pattern->setCheckable(true);
    N15 = item(N2, "N15", tr("Background images"), &TForm1::Button1Click);
    PlacePicture1 = named(N2->addAction(tr("Place picture\u2026")), "PlacePicture1");
    PlacePicture1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PlacePicture1->setEnabled(false); // until a picture has loaded
    connect(PlacePicture1, &QAction::triggered, this,
            [this] { run([this] { PlacePicture1Click(); }); });

    createViewMenu();

    N3 = menu(MainMenu1, "N3", tr("&Help"));
    MainMenu1->addMenu(N3);
    N4 = item(N3, "N4", tr("Information"), &TForm1::N4Click);
    N4->setShortcut(QKeySequence(Qt::Key_F1));
    Informationru1 = item(N3, "Informationru1", tr("Information_ru"), &TForm1::Informationru1Click);
    N5 = separator(N3, "N5");
    N6 = item(N3, "N6", tr("About"), &TForm1::N6Click);

    // F10 opens the first menu, as on other desktops; from there the arrow
    // keys reach every command.
    auto *menuKey = named(new QAction(this), "menuKey");
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, this,
            [this] { MainMenu1->setActiveAction(N1->menuAction()); });
}

void TForm1::createViewMenu()
{
    const auto action = [this](QMenu *parent, const char *name, const QString &caption) {
        auto *result = parent->addAction(caption);
        result->setObjectName(QString::fromLatin1(name));
        return result;
    };
    View1 = named(new QMenu(tr("&View"), MainMenu1), "View1");
    View1->setFont(font());
    MainMenu1->addMenu(View1);

    Handsetcolours161 = action(View1, "Handsetcolours161", tr("Handset colours (16-bit)"));
    Handsetcolours161->setCheckable(true);
    Handsetcolours161->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_6));
    connect(Handsetcolours161, &QAction::triggered, this,
            [this] { run([this] { Handsetcolours161Click(); }); });

    Zoom1 = action(View1, "Zoom1", tr("Zoom\u2026"));
    Zoom1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(Zoom1, &QAction::triggered, this, [this] { run([this] { Zoom1Click(); }); });

    Dithering1 = named(new QMenu(tr("Dithering"), View1), "Dithering1");
    Dithering1->setFont(font());
    View1->addMenu(Dithering1);
    auto *choices = new QActionGroup(Dithering1);
    const std::pair<QAction **, std::pair<const char *, handset::Dithering>> items[] = {
        {&None1, {"None1", handset::Dithering::None}},
        {&Ordered881, {"Ordered881", handset::Dithering::Ordered}},
        {&Errordiffusion1, {"Errordiffusion1", handset::Dithering::Diffusion}}};
    const QString captions[] = {tr("None"), tr("Ordered (8 \u00d7 8)"), tr("Error diffusion")};
    for (std::size_t i = 0; i < std::size(items); ++i) {
        QAction *item = action(Dithering1, items[i].second.first, captions[i]);
        item->setCheckable(true);
        choices->addAction(item);
        const handset::Dithering dithering = items[i].second.second;
        connect(item, &QAction::triggered, this,
                [this, dithering] { run([this, dithering] { chooseDithering(dithering); }); });
        *items[i].first = item;
    }
    None1->setChecked(true);
}

void TForm1::createControls()
{
    auto *client = named(new QWidget(this), "client");
    client->setFixedSize(399, 469);
    setCentralWidget(client);

    ima1 = named(new PictureBox(client), "ima1");
    ima1->setGeometry(0, 0, 193, 450);
    Imag = named(new PictureBox(client), "Imag");
    Imag->setGeometry(34, 72, 128, 128);
    openi = named(new PictureBox(client), "openi");
    openi->setGeometry(401, 8, 128, 128);
    openi->setVisible(false);

    StatusBar1 = named(new QStatusBar(client), "StatusBar1");
    StatusBar1->setGeometry(0, 450, 399, 19);
    StatusBar1->setSizeGripEnabled(false);
    statusPanel0 = new QLabel(StatusBar1);
    statusPanel0->setFixedWidth(250);
    statusPanel1 = new QLabel(tr("by Quorvane"), StatusBar1);
    // 50 pixels, unless this machine's font needs more for the whole credit.
    statusPanel1->setFixedWidth(
        std::max(50, statusPanel1->fontMetrics().horizontalAdvance(statusPanel1->text()) + 8));
    statusPanel1->setAlignment(Qt::AlignCenter);
    for (QLabel *panel : {statusPanel0, statusPanel1}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        StatusBar1->addWidget(panel);
    }

    GroupBox1 = groupBox(client, "GroupBox1", tr(" Skin "), {200, 0, 193, 49});
    sx = named(new QComboBox(GroupBox1), "sx");
    sx->setGeometry(24, 16, 145, 21);
    for (int pattern = 1; pattern <= 4; ++pattern)
        sx->addItem(tr("Pattern %1").arg(pattern));
    sx->setCurrentIndex(0);
    // activated is the user's choice only; a selection made in code runs nothing.
    connect(sx, &QComboBox::activated, this, [this] {
        run([this] { sxClick(); });
        recordPattern();
    });

    GroupBox2 = groupBox(client, "GroupBox2", tr(" Brightness "), {200, 56, 193, 185});
    Label1 = label(GroupBox2, "Label1", tr("Title"), {16, 24});
    titleL = brightnessSlider(GroupBox2, "titleL", {11, 40, 166, 25});
    Label2 = label(GroupBox2, "Label2", tr("Backgrnd"), {16, 72});
    backgrndL = brightnessSlider(GroupBox2, "backgrndL", {11, 88, 166, 25});
    Label3 = label(GroupBox2, "Label3", tr("Soft"), {16, 120});
    softL = brightnessSlider(GroupBox2, "softL", {11, 136, 166, 25});
    // Connected after the positions are set, so creating the window runs none.
    wireSlider(preview::Strip::Title, &TForm1::titleLChange);
    wireSlider(preview::Strip::Backgrnd, &TForm1::backgrndLChange);
    wireSlider(preview::Strip::Soft, &TForm1::softLChange);

    GroupBox3 = groupBox(client, "GroupBox3", tr(" Background images "), {200, 248, 193, 169});
    backgr = named(new PictureBox(GroupBox3), "backgr");
    backgr->setGeometry(16, 24, 128, 128);
    Button1 = named(new QPushButton(QStringLiteral("..."), GroupBox3), "Button1");
    Button1->setGeometry(152, 24, 27, 17);
    connect(Button1, &QPushButton::clicked, this, [this] { run([this] { Button1Click(); }); });
}

void TForm1::createHistory()
{
    m_history = new QUndoStack(this);
    m_history->setUndoLimit(kHistoryLimit);
    const auto update = [this] {
        const QString undo = m_history->undoText();
        const QString redo = m_history->redoText();
        Undo1->setText(undo.isEmpty() ? tr("Undo") : tr("Undo %1").arg(undo));
        Redo1->setText(redo.isEmpty() ? tr("Redo") : tr("Redo %1").arg(redo));
        Undo1->setEnabled(m_history->canUndo());
        Redo1->setEnabled(m_history->canRedo());
    };
    connect(m_history, &QUndoStack::indexChanged, this, update);
    connect(m_history, &QUndoStack::undoTextChanged, this, update);
    connect(m_history, &QUndoStack::redoTextChanged, this, update);
    update();
    // The pattern items record after their handlers have run.
    for (QAction *pattern : {sx0, sx1, sx2, sx3})
        connect(pattern, &QAction::triggered, this, [this] { recordPattern(); });
}

BrightnessSlider *TForm1::brightness(preview::Strip strip) const
{
    switch (strip) {
    case preview::Strip::Title:
        return titleL;
    case preview::Strip::Backgrnd:
        return backgrndL;
    case preview::Strip::Soft:
        break;
    }
    return softL;
}

void TForm1::wireSlider(preview::Strip strip, void (TForm1::*handler)())
{
    BrightnessSlider *slider = brightness(strip);
    connect(slider, &QSlider::valueChanged, this, [this, strip, slider, handler] {
        run([&] { (this->*handler)(); });
        // A mouse gesture is recorded when it ends, as one step.
        if (m_replaying || slider->inMouseGesture())
            return;
        if (m_keyRun.strip != int(strip))
            m_keyRun = {int(strip), ++m_lastJoinKey};
        const KeyRun keyRun = m_keyRun;
        recordSlider(strip, keyRun.joinKey);
        m_keyRun = keyRun;
    });
    connect(slider, &BrightnessSlider::mouseGestureStarted, this, [this] {
        m_keyRun = {};
        m_gestureKey = ++m_lastJoinKey;
    });
    connect(slider, &BrightnessSlider::mouseGestureFinished, this,
            [this, strip] { recordSlider(strip, m_gestureKey); });
    // The slider's change handler runs as for any move; the release that
    // ends the double-click records it, joined to the click before it.
    connect(slider, &BrightnessSlider::resetRequested, this, [slider] { slider->setValue(0); });
}

template <typename Body> void TForm1::replay(Body &&body)
{
    const bool outer = m_replaying;
    m_replaying = true;
    try {
        body();
    } catch (...) {
        m_replaying = outer;
        throw;
    }
    m_replaying = outer;
}

void TForm1::recordStep(QUndoCommand *step)
{
    m_keyRun = {};
    m_history->push(step);
}

void TForm1::recordSlider(preview::Strip strip, int joinKey)
{
    const auto index = std::size_t(strip);
    const int before = m_recordedPosition[index];
    const int after = brightness(strip)->value();
    if (before == after)
        return;
    m_recordedPosition[index] = after;
    static constexpr std::array<const char *, 3> names{QT_TR_NOOP("Title brightness"),
                                                       QT_TR_NOOP("Backgrnd brightness"),
                                                       QT_TR_NOOP("Soft brightness")};
    recordStep(new ChangeCommand<int>(
        tr(names[index]), before, after,
        [this, strip, index](const int &position) {
            m_recordedPosition[index] = position;
            replay([&] { brightness(strip)->setValue(position); });
        },
        joinKey));
}

void TForm1::recordPattern()
{
    const int before = m_recordedPattern;
    const int after = patternIndex();
    if (m_replaying || before == after)
        return;
    m_recordedPattern = after;
    recordStep(new ChangeCommand<int>(tr("Skin pattern"), before, after, [this](const int &index) {
        m_recordedPattern = index;
        replay([&] { selectPattern(index); });
    }));
}

void TForm1::Undo1Click()
{
    m_keyRun = {};
    m_history->undo();
}

void TForm1::Redo1Click()
{
    m_keyRun = {};
    m_history->redo();
}

int TForm1::patternIndex() const
{
    return sx->currentIndex();
}

void TForm1::FormCreate()
{
    ima1->setPicture(preview::LoadJPEGFromRes(QStringLiteral("d100")));
    // The strip set exists already: it is created white with the window.
    // A missing or unreadable default background is reported, and start-up
    // goes on with white strips rather than leaving the window half made.
    const QString path = m_programFolder + QString::fromLatin1(kDefaultBackground);
    std::optional<preview::PlacedPicture> background;
    try {
        background = preview::loadPlaced(path);
    } catch (const Error &error) {
        reportError(error.message());
    }
    if (background)
        showBackground(path, *background);
    sxClick();
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(colours);
}

void TForm1::imagRefresh()
{
    const QImage &overlay = this->overlay();
    const bool zoomShown = m_zoom && m_zoom->isVisible();
    if (!m_handsetColours && !zoomShown) {
        Imag->setPicture(preview::composePreview(strips, overlay));
        return;
    }
    // The handset's colours are exactly what the save would write.
    ZoomScreen screen;
    screen.adjusted = handset::adjustedScreen(strips);
    screen.packed = handset::packPicture(screen.adjusted, m_dithering);
    screen.handset = handset::handsetColours(screen.packed);
    if (m_handsetColours)
        Imag->setPicture(preview::composeScreenPreview(screen.handset, overlay));
    else
        Imag->setPicture(preview::composePreview(strips, overlay));
    if (zoomShown) {
        screen.source = handset::sourceScreen(strips);
        screen.pattern = patternIndex();
        screen.handsetColours = m_handsetColours;
        m_zoom->showScreen(std::move(screen));
    }
}

const QImage &TForm1::overlay()
{
    // Decoded when the pattern changes, not on every redraw: a whole re-split
    // redraws four times. A missing overlay throws each time it is asked for.
    const int index = patternIndex();
    if (index != m_overlayIndex || m_overlay.isNull()) {
        m_overlay = preview::overlayPattern(index);
        m_overlayIndex = index;
    }
    return m_overlay;
}

void TForm1::sxClick()
{
    const std::array<QAction *, 4> items{sx0, sx1, sx2, sx3};
    for (QAction *item : items)
        item->setChecked(false);
    const int index = patternIndex();
    if (index >= 0 && index < int(items.size()))
        items[std::size_t(index)]->setChecked(true);
    imagRefresh();
}

void TForm1::selectPattern(int index)
{
    sx->setCurrentIndex(index);
    sxClick();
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

void TForm1::adjustStrip(preview::Strip strip, const QSlider *slider)
{
    strips.adjust(strip, slider->value());
    imagRefresh();
}

exporting::Positions TForm1::sliderPositions() const
{
    return {titleL->value(), backgrndL->value(), softL->value()};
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
    // Loaded in full before anything is touched: a picture that fails to load
    // leaves the thumbnail, the strips and the preview with the last good one.
    const preview::PlacedPicture picture = preview::loadPlaced(path);
    // openi holds only the used area, so the step keeps at most 128 x 128
    // pixels for each side, and undo never reads a file again.
    const Background before = currentBackground();
    showBackground(path, picture);
    recordBackground(tr("Background picture"), before);
}

void TForm1::showBackground(const QString &path, const preview::PlacedPicture &picture)
{
    m_picturePath = path;
    m_placement = picture.placement;
    PlacePicture1->setEnabled(true);
    showScreen(picture.screen);
}

void TForm1::showScreen(const QImage &screen)
{
    openi->setPicture(screen);
    CopyImag();
}

void TForm1::applyPlacement(const preview::Placement &placement)
{
    if (m_picturePath.isEmpty())
        return;
    const Background before = currentBackground();
    const preview::PlacedPicture placed = preview::loadPlaced(m_picturePath, placement);
    m_placement = placed.placement;
    showScreen(placed.screen);
    recordBackground(tr("Placement"), before);
}

TForm1::Background TForm1::currentBackground() const
{
    return {m_picturePath, m_placement, openi->picture()};
}

void TForm1::restoreBackground(const Background &background)
{
    m_picturePath = background.path;
    m_placement = background.placement;
    PlacePicture1->setEnabled(!background.path.isEmpty());
    showScreen(background.screen);
}

void TForm1::recordBackground(const QString &text, const Background &before)
{
    const Background after = currentBackground();
    if (m_replaying || after == before)
        return;
    recordStep(new ChangeCommand<Background>(text, before, after, [this](const Background &state) {
        replay([&] { restoreBackground(state); });
    }));
}

void TForm1::placeBeside(QWidget &dialog) const
{
    // Beside the main window, or where the screen is too narrow for that,
    // at least clear of the handset's screen, so the preview stays in sight.
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = frameGeometry();
    dialog.adjustSize();
    // The dialog's decorations are taken to be as wide as this window's.
    const QSize size = dialog.size() + (frame.size() - this->size());
    const int gap = 8;
    int x = frame.right() + gap;
    if (x + size.width() > room.right() && frame.left() - gap - size.width() >= room.left())
        x = frame.left() - gap - size.width();
    else if (x + size.width() > room.right())
        x = std::max(room.left(), std::min(Imag->mapToGlobal(QPoint(Imag->width(), 0)).x() + gap,
                                           room.right() - size.width()));
    const int y =
        std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - size.height()));
    dialog.move(x, y);
}

void TForm1::PlacePicture1Click()
{
    if (m_picturePath.isEmpty())
        return;
    const QString path = m_picturePath;
    // The whole picture at a reduced size; a picture that no longer loads
    // stops the command here, with nothing changed.
    const preview::PictureRegion overview =
        preview::loadOverview(path, PlaceDialog::overviewBounds(devicePixelRatio()));
    const QImage before = openi->picture();

    PlaceDialog dialog(overview, m_placement, this);
    placeBeside(dialog);
    // The preview follows at once from the overview, and exactly once a
    // change comes to rest.
    connect(&dialog, &PlaceDialog::placementChanged, this,
            [&](const preview::Placement &placement, bool settled) {
                run([&] {
                    showScreen(settled ? preview::loadPlaced(path, placement).screen
                                       : preview::placeOnScreen(overview, placement));
                });
            });
    m_dialogs.execModal(&dialog);
    if (dialog.result() != QDialog::Accepted) {
        showScreen(before);
        return;
    }
    // The step starts from the screen as it was before the dialog.
    showScreen(before);
    try {
        applyPlacement(dialog.placement());
    } catch (...) {
        showScreen(before);
        throw;
    }
}

void TForm1::CopyImag()
{
    // Only the top-left 128 x 128 pixels are used, 1:1; a smaller picture
    // leaves the rest white.
    const QImage thumbnail = preview::usedArea(openi->picture());
    backgr->setPicture(thumbnail);
    // The sliders keep their positions: the new strips arrive adjusted, each
    // followed by a redraw as when its slider moves, then one more.
    exporting::cutAndAdjust(strips, thumbnail, sliderPositions(),
                            [this](preview::Strip) { imagRefresh(); });
    imagRefresh();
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
    saveStrips(this, m_dialogs, sd, strips, patternIndex(), m_dithering);
}

void TForm1::N4Click()
{
    openHelpFile(m_dialogs, m_programFolder, QStringLiteral("Help.txt"));
}

void TForm1::Informationru1Click()
{
    openHelpFile(m_dialogs, m_programFolder, QStringLiteral("Help_ru.txt"));
}

void TForm1::N6Click()
{
    if (m_form3)
        m_dialogs.execModal(m_form3);
}

void TForm1::Handsetcolours161Click()
{
    setHandsetColours(Handsetcolours161->isChecked());
}

void TForm1::setHandsetColours(bool on)
{
    m_handsetColours = on;
    Handsetcolours161->setChecked(on);
    imagRefresh();
}

void TForm1::chooseDithering(handset::Dithering dithering)
{
    const handset::Dithering before = m_dithering;
    setDithering(dithering);
    if (m_replaying || before == dithering)
        return;
    recordStep(new ChangeCommand<handset::Dithering>(
        tr("Dithering"), before, dithering,
        [this](const handset::Dithering &choice) { replay([&] { setDithering(choice); }); }));
}

void TForm1::setDithering(handset::Dithering dithering)
{
    m_dithering = dithering;
    None1->setChecked(dithering == handset::Dithering::None);
    Ordered881->setChecked(dithering == handset::Dithering::Ordered);
    Errordiffusion1->setChecked(dithering == handset::Dithering::Diffusion);
    imagRefresh();
}

void TForm1::Zoom1Click()
{
    // One window for the whole run: opening it again brings it to the front.
    if (!m_zoom) {
        m_zoom = new ZoomWindow(this);
        // Beside the main window where the screen has room, so neither hides
        // the other.
        const QRect frame = frameGeometry();
        QPoint place = frame.topRight() + QPoint(8, 0);
        if (const QScreen *s = screen()) {
            const QRect room = s->availableGeometry();
            if (place.x() + m_zoom->width() > room.right())
                place.setX(std::max(room.left(), frame.left() - 8 - m_zoom->width()));
            place.setY(std::clamp(place.y(), room.top(),
                                  std::max(room.top(), room.bottom() - m_zoom->height())));
        }
        m_zoom->move(place);
    }
    m_zoom->show();
    m_zoom->raise();
    m_zoom->activateWindow();
    imagRefresh();
}

void TForm1::reportError(const QString &message)
{
    m_dialogs.showError(errorBoxText(translatedMessage(message)));
}

} // namespace tavrenel::app
