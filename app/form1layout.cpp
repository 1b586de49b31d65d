// The main window's controls and menus, laid out as the form has them, and
// the wiring of each to its handler.
#include "app/unit1.h"

#include "colour/adjust.h"
#include "handset/sheet.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>

#include <algorithm>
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
    ExportSheet1 =
        item(N1, "ExportSheet1", tr("Export preview sheet\u2026"), &TForm1::ExportSheet1Click);
    // The project commands follow the strips' own, so that the menu's first
    // item stays where the keyboard has always found it (F10, Down: Save),
    // and Exit stays last.
    N17 = separator(N1, "N17");
    OpenProject1 = item(N1, "OpenProject1", tr("Open project\u2026"), &TForm1::OpenProject1Click);
    OpenProject1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    SaveProject1 = item(N1, "SaveProject1", tr("Save project"), &TForm1::SaveProject1Click);
    SaveProject1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    SaveProjectAs1 =
        item(N1, "SaveProjectAs1", tr("Save project as\u2026"), &TForm1::SaveProjectAs1Click);
    N8 = separator(N1, "N8");
    N9 = item(N1, "N9", tr("Exit"), &TForm1::N9Click);
    N9->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    N2 = menu(MainMenu1, "N2", tr("&Editing"));
    MainMenu1->addMenu(N2);
    // Their texts and states follow the history (refresh).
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
                [this, dithering] { run([&] { m_editor.setDithering(dithering); }); });
        *items[i].first = item;
    }

    Usecolourprofile1 = action(View1, "Usecolourprofile1", tr("Use the picture's colour profile"));
    Usecolourprofile1->setCheckable(true);
    connect(Usecolourprofile1, &QAction::triggered, this,
            [this] { run([this] { Usecolourprofile1Click(); }); });
}

void TForm1::createControls()
{
    auto *client = named(new QWidget(this), "client");
    client->setFixedSize(399, 469);
    setCentralWidget(client);

    ima1 = named(new PictureBox(client), "ima1");
    // The handset and its screen where the preview sheet has them too.
    ima1->setGeometry(QRect(QPoint(0, 0), handset::kHandsetBox));
    Imag = named(new PictureBox(client), "Imag");
    Imag->setGeometry(
        QRect(handset::kScreenInHandset, QSize(preview::kScreenSize, preview::kScreenSize)));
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
    connect(sx, &QComboBox::activated, this, [this] { run([this] { sxClick(); }); });

    GroupBox2 = groupBox(client, "GroupBox2", tr(" Brightness "), {200, 56, 193, 185});
    Label1 = label(GroupBox2, "Label1", tr("Title"), {16, 24});
    titleL = brightnessSlider(GroupBox2, "titleL", {11, 40, 166, 25});
    Label2 = label(GroupBox2, "Label2", tr("Backgrnd"), {16, 72});
    backgrndL = brightnessSlider(GroupBox2, "backgrndL", {11, 88, 166, 25});
    Label3 = label(GroupBox2, "Label3", tr("Soft"), {16, 120});
    softL = brightnessSlider(GroupBox2, "softL", {11, 136, 166, 25});
    // Connected after the positions are set, so creating the window runs none.
    wireSlider(titleL, preview::Strip::Title, &TForm1::titleLChange);
    wireSlider(backgrndL, preview::Strip::Backgrnd, &TForm1::backgrndLChange);
    wireSlider(softL, preview::Strip::Soft, &TForm1::softLChange);

    GroupBox3 = groupBox(client, "GroupBox3", tr(" Background images "), {200, 248, 193, 169});
    backgr = named(new PictureBox(GroupBox3), "backgr");
    backgr->setGeometry(16, 24, 128, 128);
    Button1 = named(new QPushButton(QStringLiteral("..."), GroupBox3), "Button1");
    Button1->setGeometry(152, 24, 27, 17);
    Button1->setToolTip(tr("Choose a background picture"));
    connect(Button1, &QPushButton::clicked, this, [this] { run([this] { Button1Click(); }); });

    // Tab follows the layout from the top: the pattern, the three sliders,
    // then "...".
    setTabOrder(sx, titleL);
    setTabOrder(titleL, backgrndL);
    setTabOrder(backgrndL, softL);
    setTabOrder(softL, Button1);
}

void TForm1::wireSlider(BrightnessSlider *slider, preview::Strip strip, void (TForm1::*handler)())
{
    connect(slider, &QSlider::valueChanged, this,
            [this, handler] { run([&] { (this->*handler)(); }); });
    // A mouse gesture, press to release, is one step. A double-click resets
    // the slider through its change handler, as any move; the release that
    // ends it records the reset, joined to the click before it.
    connect(slider, &BrightnessSlider::mouseGestureStarted, this,
            [this] { m_editor.beginMouseGesture(); });
    connect(slider, &BrightnessSlider::mouseGestureFinished, this,
            [this, strip] { run([&] { m_editor.endMouseGesture(strip); }); });
    connect(slider, &BrightnessSlider::resetRequested, this, [slider] { slider->setValue(0); });
}

} // namespace tavrenel::app
