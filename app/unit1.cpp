#include "app/unit1.h"

#include "app/fonts.h"
#include "app/savecommand.h"
#include "app/title.h"
#include "app/translations.h"
#include "app/unit3.h"
#include "base/bitmap.h"
#include "colour/adjust.h"
#include "preview/builtin.h"
#include "preview/compose.h"
#include "preview/picture.h"

#include <QAction>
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

QSlider *brightnessSlider(QWidget *parent, const char *name, QRect place)
{
    auto *slider = named(new QSlider(Qt::Horizontal, parent), name);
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
    od.filter = tr(kPictureFilter);
    createMenu();
    createControls();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    run([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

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

    N1 = menu(MainMenu1, "N1", tr("File"));
    MainMenu1->addMenu(N1);
    N7 = item(N1, "N7", tr("Save (backgrnd, soft, title)"), &TForm1::N7Click);
    N7->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    N8 = separator(N1, "N8");
    N9 = item(N1, "N9", tr("Exit"), &TForm1::N9Click);
    N9->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    N2 = menu(MainMenu1, "N2", tr("Editing"));
    MainMenu1->addMenu(N2);
    N10 = menu(N2, "N10", tr("Skin"));
    N2->addMenu(N10);
    sx0 = item(N10, "sx0", tr("Pattern %1").arg(1), &TForm1::sx0Click);
    sx1 = item(N10, "sx1", tr("Pattern %1").arg(2), &TForm1::sx1Click);
    sx2 = item(N10, "sx2", tr("Pattern %1").arg(3), &TForm1::sx2Click);
    sx3 = item(N10, "sx3", tr("Pattern %1").arg(4), &TForm1::sx3Click);
    for (QAction *pattern : {sx0, sx1, sx2, sx3})
        pattern->setCheckable(true);
    N15 = item(N2, "N15", tr("Background images"), &TForm1::Button1Click);

    N3 = menu(MainMenu1, "N3", tr("Help"));
    MainMenu1->addMenu(N3);
    N4 = item(N3, "N4", tr("Information"), &TForm1::N4Click);
    N4->setShortcut(QKeySequence(Qt::Key_F1));
    Informationru1 = item(N3, "Informationru1", tr("Information_ru"), &TForm1::Informationru1Click);
    N5 = separator(N3, "N5");
    N6 = item(N3, "N6", tr("About"), &TForm1::N6Click);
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
    connect(sx, &QComboBox::activated, this, [this] { run([this] { sxClick(); }); });

    GroupBox2 = groupBox(client, "GroupBox2", tr(" Brightness "), {200, 56, 193, 185});
    Label1 = label(GroupBox2, "Label1", tr("Title"), {16, 24});
    titleL = brightnessSlider(GroupBox2, "titleL", {11, 40, 166, 25});
    Label2 = label(GroupBox2, "Label2", tr("Backgrnd"), {16, 72});
    backgrndL = brightnessSlider(GroupBox2, "backgrndL", {11, 88, 166, 25});
    Label3 = label(GroupBox2, "Label3", tr("Soft"), {16, 120});
    softL = brightnessSlider(GroupBox2, "softL", {11, 136, 166, 25});
    // Connected after the positions are set, so creating the window runs none.
    connect(titleL, &QSlider::valueChanged, this, [this] { run([this] { titleLChange(); }); });
    connect(backgrndL, &QSlider::valueChanged, this,
            [this] { run([this] { backgrndLChange(); }); });
    connect(softL, &QSlider::valueChanged, this, [this] { run([this] { softLChange(); }); });

    GroupBox3 = groupBox(client, "GroupBox3", tr(" Background images "), {200, 248, 193, 169});
    backgr = named(new PictureBox(GroupBox3), "backgr");
    backgr->setGeometry(16, 24, 128, 128);
    Button1 = named(new QPushButton(QStringLiteral("..."), GroupBox3), "Button1");
    Button1->setGeometry(152, 24, 27, 17);
    connect(Button1, &QPushButton::clicked, this, [this] { run([this] { Button1Click(); }); });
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
    std::optional<preview::Picture> background;
    try {
        background =
            preview::loadPicture(m_programFolder + QString::fromLatin1(kDefaultBackground));
    } catch (const Error &error) {
        reportError(error.message());
    }
    if (background)
        showBackground(*background);
    sxClick();
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(colours);
}

void TForm1::imagRefresh()
{
    Imag->setPicture(preview::composePreview(strips, overlay()));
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
    showBackground(preview::loadPicture(path));
}

void TForm1::showBackground(const preview::Picture &picture)
{
    openi->setPicture(picture.pixels);
    CopyImag();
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
    saveStrips(this, m_dialogs, sd, strips, patternIndex());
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

void TForm1::reportError(const QString &message)
{
    m_dialogs.showError(errorBoxText(translatedMessage(message)));
}

} // namespace tavrenel::app
