#include "app/unit3.h"

#include "app/dialogs.h"
#include "app/fonts.h"
#include "app/guidewindow.h"
#include "app/linklabel.h"
#include "base/version.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace tavrenel::app {

namespace {

// The people the dialog names. Hints and click boxes share the same text.
const QString kTesterNick = QStringLiteral("Miren");
const QString kTesterIcq = QStringLiteral("ICQ: #012345678");
const QString kTranslatorNick = QStringLiteral("Ilva");
const QString kTranslatorIcq = QStringLiteral("ICQ: #087654321");

// The layout's widths are those of the fonts it was drawn with; a wider font
// that stands in for them is condensed to those widths, so that texts sharing
// a row keep clear of each other. `sample` is a text of the layout and
// `plannedWidth` its width there.
QFont condensedTo(QFont font, const QString &sample, int plannedWidth)
{
    const int width = QFontMetrics(font).horizontalAdvance(sample);
    if (width <= plannedWidth)
        return font;
    // Glyph widths are rounded to whole pixels, so the first estimate may
    // still be a little wide.
    for (int stretch = plannedWidth * 100 / width; stretch >= 50; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(sample) <= plannedWidth)
            break;
    }
    return font;
}

// An 8-point "MS Sans Serif", or the first stand-in installed.
QFont dialogFont()
{
    //: The layout gives this label 147 pixels in the dialog's 8-point font.
    return condensedTo(windowFont(), TForm3::tr("The main tester of the program:"), 147);
}

QFont titleFont()
{
    QFont font(installedFamily({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Nimbus Sans")}));
    font.setPixelSize(27);
    font.setBold(true);
    return condensedTo(font, QStringLiteral("Edit"), 52);
}

// Labels keep their place but grow to show all of their text (and the
// underline below it) when the font in use is wider or taller than planned.
void fitText(QWidget *widget)
{
    widget->resize(widget->size().expandedTo(widget->sizeHint()));
}

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(place);
    return l;
}

template <typename Widget> Widget *placed(Widget *widget, const char *name, const QRect &place)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    return widget;
}

} // namespace

TForm3::TForm3(Dialogs &dialogs, QWidget *parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr("О программе"));
    setFont(dialogFont());
    setFixedSize(256, 300);

    // The frame goes first so that the labels inside it are drawn over it.
    Bevel1 = placed(new QFrame(this), "Bevel1", QRect(5, 192, 244, 65));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    Image1 = placed(new QLabel(this), "Image1", QRect(5, 5, 32, 32));
    Image1->setPixmap(QPixmap(QStringLiteral(":/icon/tavrenel-edit-32.png")));
    Image1->resize(Image1->pixmap().size());

    Label1 = label(this, "Label1", QStringLiteral("Tavrenel"), QRect(40, 5, 210, 32));
    Label1->setFont(titleFont());
    Label6 = label(this, "Label6", QStringLiteral("Edit"), QRect(136, 37, 52, 32));
    Label6->setFont(titleFont());
    Label2 = label(this, "Label2", tr("version %1").arg(QStringLiteral(TAVRENEL_VERSION_TEXT)),
                   QRect(192, 52, 52, 13));

    Memo1 = placed(new QPlainTextEdit(this), "Memo1", QRect(5, 72, 244, 113));
    Memo1->setReadOnly(true);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(
        //: Shown without scroll bars in 244 x 113 pixels: keep it as short.
        // The literal is split after the second escape: lupdate reads more than
        // four hex digits after \u and would take the digits that follow.
        tr("Makes the title, background and soft-key pictures of a menu skin for a "
           "handset with a 128\u00A0x\u00A0"
           "128 colour screen.\n"
           "Free, and as it is, without any warranty: keep a copy of the "
           "handset's own skin before you replace it."));

    //: 64 pixels wide, before the fan club's link.
    Label4 = label(this, "Label4", tr("Many thanks:"), QRect(16, 200, 64, 13));
    VasConnectLabel3 = placed(new LinkLabel(LinkLabel::Kind::Web, QStringLiteral("Skinfolk"),
                                            QStringLiteral("www.skinfolk.example.org"), this),
                              "VasConnectLabel3", QRect(90, 200, 60, 13));
    VasConnectLabel3->setToolTip(tr("The handset skin fan club"));

    Label3 = label(this, "Label3", tr("The main tester of the program:"), QRect(16, 216, 147, 13));
    r1 = placed(new NameLabel(kTesterNick, this), "r1", QRect(176, 216, 35, 13));
    r1->setToolTip(kTesterIcq);

    Label5 =
        //: 100 pixels wide, before the translator's nickname.
        label(this, "Label5", tr("Translator (Rus-Eng):"), QRect(16, 232, 100, 13));
    r2 = placed(new NameLabel(kTranslatorNick, this), "r2", QRect(128, 232, 24, 13));
    r2->setToolTip(kTranslatorIcq);

    VasConnectLabel1 =
        placed(new LinkLabel(LinkLabel::Kind::Web, QStringLiteral("quorvane.example.com"),
                             QStringLiteral("quorvane.example.com"), this),
               "VasConnectLabel1", QRect(42, 264, 121, 13));
    VasConnectLabel1->setToolTip(tr("My site in an Internet"));
    VasConnectLabel2 =
        placed(new LinkLabel(LinkLabel::Kind::Mail, QStringLiteral("quorv@example.com"),
                             QStringLiteral("quorv@example.com"), this),
               "VasConnectLabel2", QRect(53, 280, 98, 13));
    VasConnectLabel2->setToolTip(
        tr("My mail, but there to write a current when there will be questions ;)"));

    Button1 = placed(new QPushButton(tr("Ok"), this), "Button1", QRect(178, 272, 75, 25));
    Button1->setDefault(true);

    for (QWidget *text :
         std::initializer_list<QWidget *>{Label2, Label4, VasConnectLabel3, Label3, r1, Label5, r2,
                                          VasConnectLabel1, VasConnectLabel2})
        fitText(text);

    for (LinkLabel *link : {VasConnectLabel1, VasConnectLabel2, VasConnectLabel3})
        connect(link, &LinkLabel::openRequested, this,
                [this](const QUrl &url) { m_dialogs.openWithDesktop(url); });
    connect(r1, &NameLabel::clicked, this, &TForm3::r1Click);
    connect(r2, &NameLabel::clicked, this, &TForm3::r2Click);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

void TForm3::Button1Click()
{
    accept();
}

// Application boxes, as elsewhere in the program: no owner, centred on the screen.
void TForm3::r1Click()
{
    m_dialogs.showInformation(nullptr, tr("The main tester of the program"), kTesterIcq);
}

void TForm3::r2Click()
{
    m_dialogs.showInformation(nullptr, tr("Translator (Rus-Eng)"), kTranslatorIcq);
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {32, 48, 256})
        icon.addFile(QStringLiteral(":/icon/tavrenel-edit-%1.png").arg(size), QSize(size, size));
    return icon;
}

QUrl helpFileUrl(const QString &folder, const QString &fileName)
{
    return QUrl::fromLocalFile(QDir(folder).filePath(fileName));
}

void openHelpFile(Dialogs &dialogs, QWidget *owner, const QString &programFolder,
                  const QString &fileName)
{
    const QUrl url = helpFileUrl(programFolder, fileName);
    if (!dialogs.openWithDesktop(url))
        showGuideWindow(owner, url.toLocalFile());
}

} // namespace tavrenel::app
