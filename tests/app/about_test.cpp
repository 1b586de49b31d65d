/*
 * Drives the about dialog TForm3 through Qt events and checks its layout, fonts, icon, hover
 * colours, tool tips and click results. A FakeDialogs object records each information box, error
 * and opened address instead of showing or opening them. Each fixture builds and shows a fresh
 * dialog, and child looks a control up by object name, so the object names in the cases are part
 * of what is tested. Parameterised suites share one test body across the controls of each kind.
 * Separate tests cover LinkLabel painting on its own, the help file address builder and command,
 * and the contents of both help text files.
 */
#include "app/linklabel.h"
#include "app/unit3.h"
#include "support/cases.h"
#include "support/fakedialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using tavrenel::app::LinkLabel;
using tavrenel::app::NameLabel;
using tavrenel::app::TForm3;
using tavrenel::app::testing::FakeDialogs;

// Sends an enter event at local point (2, 2) with the matching global position; the hover tests
// use it to turn a label to its hover colour.
void sendEnter(QWidget *widget)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(widget, &event);
}

// A bare Leave event, used to check that the colour the label had at entry comes back.
void sendLeave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// Presses at local (2, 2) and releases at releaseAt. A release outside the widget or a non-left
// button lets the tests check that only a left press and release inside the widget counts as a
// click.
void sendClick(QWidget *widget, QPoint releaseAt, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF pressAt(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, pressAt, widget->mapToGlobal(pressAt), button,
                      button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    // After the release no button is held any more, hence Qt::NoButton for the buttons state.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(releaseAt),
                        widget->mapToGlobal(QPointF(releaseAt)), button, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// The colours the labels must show at rest and under the mouse.
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

class AboutDialog : public ::testing::Test
{
protected:
    // Showing the dialog in the constructor lets every test read geometry and visibility as they
    // are once the window is on screen.
    AboutDialog() : form(dialogs) { form.show(); }

    // Finds a child by object name and records a failure naming it when it is absent. Callers
    // still ASSERT on the result before using it, because an EXPECT failure does not stop the
    // test.
    template <typename Widget> Widget *child(const char *name)
    {
        auto *widget = form.findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    FakeDialogs dialogs;
    TForm3 form;
};

TEST_F(AboutDialog, IsAFixedDialogWithItsCaption)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("О программе"));
    // Equal size, minimum and maximum mean the dialog cannot be resized.
    EXPECT_EQ(form.size(), QSize(256, 300));
    EXPECT_EQ(form.minimumSize(), QSize(256, 300));
    EXPECT_EQ(form.maximumSize(), QSize(256, 300));
    EXPECT_EQ(form.font().pixelSize(), 11);
}

// Exact controls must match their planned rectangle; the others need only keep their top-left
// corner and may be wider or taller.
enum class Size { Exact, GrowsToFitText };

struct ControlCase
{
    const char *desc;
    const char *name;
    const char *text;
    QRect place;
    Size size = Size::GrowsToFitText;
};

class AboutControls : public AboutDialog, public ::testing::WithParamInterface<ControlCase>
{
};

// Gives the text of the three kinds of control the cases name. Any other widget yields a marker
// that never equals a case's text, so a control of the wrong type fails the comparison.
QString textOf(const QWidget *widget)
{
    if (const auto *l = qobject_cast<const QLabel *>(widget))
        return l->text();
    if (const auto *l = qobject_cast<const LinkLabel *>(widget))
        return l->text();
    if (const auto *b = qobject_cast<const QPushButton *>(widget))
        return b->text();
    return QStringLiteral("<no text>");
}

TEST_P(AboutControls, SitsAtItsPlaceWithItsText)
{
    const ControlCase &c = GetParam();
    const auto *widget = child<QWidget>(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(textOf(widget), QString::fromUtf8(c.text));
    if (c.size == Size::Exact) {
        EXPECT_EQ(widget->geometry(), c.place);
        return;
    }
    EXPECT_EQ(widget->pos(), c.place.topLeft());
    // Grown, never shrunk, where the font in use needs more room than planned.
    EXPECT_GE(widget->width(), c.place.width());
    EXPECT_GE(widget->height(), c.place.height());
    // Beyond the planned size, a grown control must also be at least its own size hint, so its
    // text is not clipped in the font in use.
    EXPECT_GE(widget->width(), widget->sizeHint().width());
    EXPECT_GE(widget->height(), widget->sizeHint().height());
}

// One case per control, named by desc. Texts are compared after UTF-8 decoding, and only four
// controls are pinned to an exact rectangle.
INSTANTIATE_TEST_SUITE_P(
    Cases, AboutControls,
    ::testing::Values(
        ControlCase{"program_name", "Label1", "Tavrenel", QRect(40, 5, 210, 32), Size::Exact},
        ControlCase{"edit_word_below_name", "Label6", "Edit", QRect(136, 37, 52, 32), Size::Exact},
        ControlCase{"version", "Label2", "version 1.1", QRect(192, 52, 52, 13)},
        ControlCase{"thanks_heading", "Label4", "Many thanks:", QRect(16, 200, 64, 13)},
        ControlCase{"fan_club_link", "VasConnectLabel3", "Skinfolk", QRect(90, 200, 60, 13)},
        ControlCase{"tester_heading", "Label3",
                    "The main tester of the program:", QRect(16, 216, 147, 13)},
        ControlCase{"tester_name", "r1", "Miren", QRect(176, 216, 35, 13)},
        ControlCase{"translator_heading", "Label5",
                    "Translator (Rus-Eng):", QRect(16, 232, 100, 13)},
        ControlCase{"translator_name", "r2", "Ilva", QRect(128, 232, 24, 13)},
        ControlCase{"site_link", "VasConnectLabel1", "quorvane.example.com",
                    QRect(42, 264, 121, 13)},
        ControlCase{"mail_link", "VasConnectLabel2", "quorv@example.com", QRect(53, 280, 98, 13)},
        ControlCase{"ok_button", "Button1", "Ok", QRect(178, 272, 75, 25), Size::Exact}),
    tavrenel::testing::caseName);

// The form's public members must point at the very widgets found by object name, with the expected
// types, so code using the members and code finding children by name reach the same controls.
TEST_F(AboutDialog, MembersAreTheNamedControls)
{
    EXPECT_EQ(form.Label1, child<QLabel>("Label1"));
    EXPECT_EQ(form.r1, child<NameLabel>("r1"));
    EXPECT_EQ(form.r2, child<NameLabel>("r2"));
    EXPECT_EQ(form.VasConnectLabel2, child<LinkLabel>("VasConnectLabel2"));
    EXPECT_EQ(form.Button1, child<QPushButton>("Button1"));
    EXPECT_EQ(form.Bevel1, child<QFrame>("Bevel1"));
    // This frame rectangle is the box that RowsOfTextDoNotOverlap requires the row texts to stay
    // inside.
    EXPECT_EQ(form.Bevel1->geometry(), QRect(5, 192, 244, 65));
    EXPECT_EQ(form.Memo1, child<QPlainTextEdit>("Memo1"));
    EXPECT_TRUE(form.Memo1->isReadOnly());
}

// Texts that share a row must not run into each other, nor out of the dialog.
TEST_F(AboutDialog, RowsOfTextDoNotOverlap)
{
    // Pairs of controls sharing one row, left one first.
    const std::pair<QWidget *, QWidget *> rows[] = {{form.Label4, form.VasConnectLabel3},
                                                    {form.Label3, form.r1},
                                                    {form.Label5, form.r2},
                                                    {form.Label6, form.Label2},
                                                    {form.VasConnectLabel1, form.Button1},
                                                    {form.VasConnectLabel2, form.Button1}};
    // QRect::right() is the last column covered, left plus width minus one. For Label4 at (16,
    // 200, 64, 13), right() is 79, so its partner must start at column 80 or later. Column 255 is
    // the dialog's last column at width 256.
    for (const auto &[left, right] : rows) {
        EXPECT_LT(left->geometry().right(), right->geometry().left())
            << left->objectName().toStdString() << " runs into "
            << right->objectName().toStdString();
        EXPECT_LE(right->geometry().right(), 255) << right->objectName().toStdString();
    }
    // The heading and name texts of the thanks rows must lie wholly inside the frame.
    for (QWidget *inside : std::initializer_list<QWidget *>{
             form.Label4, form.Label3, form.Label5, form.VasConnectLabel3, form.r1, form.r2})
        EXPECT_TRUE(form.Bevel1->geometry().contains(inside->geometry()))
            << inside->objectName().toStdString();
}

TEST_F(AboutDialog, TitleLabelsUseBoldArialOf27Pixels)
{
    for (const QLabel *l : {form.Label1, form.Label6}) {
        EXPECT_TRUE(l->font().bold()) << l->objectName().toStdString();
        EXPECT_EQ(l->font().pixelSize(), 27) << l->objectName().toStdString();
        // Any of these three families passes, not only Arial.
        EXPECT_TRUE(
            QStringList({"Arial", "Liberation Sans", "Nimbus Sans"}).contains(l->font().family()))
            << l->font().family().toStdString();
    }
    EXPECT_FALSE(form.Label2->font().bold());
    EXPECT_EQ(form.Label2->font().pixelSize(), 11);
}

TEST_F(AboutDialog, IconIsThe32PixelProgramIconWithTransparentCorners)
{
    EXPECT_EQ(form.Image1->geometry(), QRect(5, 5, 32, 32));
    // The icon shown must have fully transparent corners and a fully opaque centre.
    const QImage icon = form.Image1->pixmap().toImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(31, 31)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(16, 16)), 255);
    // Besides the 32-pixel size the dialog shows, programIcon must also offer 48 and 256 pixel
    // sizes.
    const QList<QSize> sizes = tavrenel::app::programIcon().availableSizes();
    for (int size : {32, 48, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

struct HintCase
{
    const char *desc;
    const char *name;
    const char *hint;
};

class AboutHints : public AboutDialog, public ::testing::WithParamInterface<HintCase>
{
};

// The hint is checked as the widget's tool tip text.
TEST_P(AboutHints, ShowsItsHintOnHover)
{
    const auto *widget = child<QWidget>(GetParam().name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->toolTip(), QString::fromUtf8(GetParam().hint));
}

// Tool tip texts are compared verbatim, punctuation included.
INSTANTIATE_TEST_SUITE_P(
    Cases, AboutHints,
    ::testing::Values(HintCase{"tester_messenger_number", "r1", "ICQ: #012345678"},
                      HintCase{"translator_messenger_number", "r2", "ICQ: #087654321"},
                      HintCase{"site", "VasConnectLabel1", "My site in an Internet"},
                      HintCase{"mail", "VasConnectLabel2",
                               "My mail, but there to write a current when there will be "
                               "questions ;)"}),
    tavrenel::testing::caseName);

struct NameCase
{
    const char *desc;
    const char *name;
    const char *caption;
    const char *text;
};

class AboutNames : public AboutDialog, public ::testing::WithParamInterface<NameCase>
{
protected:
    // Looked up anew in each test from the case's object name.
    NameLabel *label() { return child<NameLabel>(GetParam().name); }
};

// A name starts blue, underlined and with a pointing hand cursor, turns red on entry and goes back
// to blue on leaving.
TEST_P(AboutNames, TurnsRedUnderTheMouseAndBlueAfter)
{
    NameLabel *l = label();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->fontColour(), kBlue);
    EXPECT_TRUE(l->font().underline());
    EXPECT_EQ(l->cursor().shape(), Qt::PointingHandCursor);
    sendEnter(l);
    EXPECT_EQ(l->fontColour(), kRed);
    sendLeave(l);
    EXPECT_EQ(l->fontColour(), kBlue);
}

// A left click released inside shows exactly one information box with the case's caption and text,
// and opens no address.
TEST_P(AboutNames, ClickShowsTheMessengerNumberInAnApplicationBox)
{
    NameLabel *l = label();
    ASSERT_NE(l, nullptr);
    sendClick(l, QPoint(3, 3));
    ASSERT_EQ(dialogs.informations.size(), 1u);
    EXPECT_EQ(dialogs.informations[0].caption, QString::fromUtf8(GetParam().caption));
    EXPECT_EQ(dialogs.informations[0].text, QString::fromUtf8(GetParam().text));
    EXPECT_TRUE(dialogs.openedUrls.empty());
}

// The first release lands five pixels right of the widget and the second click uses the right
// button inside it; neither may show a box.
TEST_P(AboutNames, ReleaseOutsideOrRightClickIsNoClick)
{
    NameLabel *l = label();
    ASSERT_NE(l, nullptr);
    sendClick(l, QPoint(l->width() + 5, 3));
    sendClick(l, QPoint(3, 3), Qt::RightButton);
    EXPECT_TRUE(dialogs.informations.empty());
}

// Caption and text of the information box expected for each name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AboutNames,
    ::testing::Values(NameCase{"tester", "r1", "The main tester of the program", "ICQ: #012345678"},
                      NameCase{"translator", "r2", "Translator (Rus-Eng)", "ICQ: #087654321"}),
    tavrenel::testing::caseName);

struct LinkCase
{
    const char *desc;
    const char *name;
    LinkLabel::Kind kind;
    const char *url;
};

class AboutLinks : public AboutDialog, public ::testing::WithParamInterface<LinkCase>
{
protected:
    LinkLabel *label() { return child<LinkLabel>(GetParam().name); }
};

// A left click hands the label's address to the fake desktop exactly once, with no box and no
// error shown.
TEST_P(AboutLinks, ClickAsksTheDesktopToOpenItsAddress)
{
    LinkLabel *l = label();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->kind(), GetParam().kind);
    sendClick(l, QPoint(4, 4));
    ASSERT_EQ(dialogs.openedUrls.size(), 1u);
    EXPECT_EQ(dialogs.openedUrls[0].toString(), QString::fromUtf8(GetParam().url));
    EXPECT_TRUE(dialogs.informations.empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_P(AboutLinks, ReleaseOutsideOrRightClickOpensNothing)
{
    LinkLabel *l = label();
    ASSERT_NE(l, nullptr);
    // Releases four pixels below the label, then right-clicks inside it.
    sendClick(l, QPoint(3, l->height() + 4));
    sendClick(l, QPoint(3, 3), Qt::RightButton);
    EXPECT_TRUE(dialogs.openedUrls.empty());
}

TEST_P(AboutLinks, IsBlueUnderlinedAndRedUnderTheMouse)
{
    LinkLabel *l = label();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->fontColour(), kBlue);
    EXPECT_TRUE(l->font().underline());
    EXPECT_EQ(l->cursor().shape(), Qt::PointingHandCursor);
    sendEnter(l);
    EXPECT_EQ(l->fontColour(), kRed);
    sendLeave(l);
    EXPECT_EQ(l->fontColour(), kBlue);
}

// Each link's kind and the full address it opens, scheme included. For the site and mail links
// this is the shown text with a scheme in front; the fan club link opens an address that differs
// from its text.
INSTANTIATE_TEST_SUITE_P(
    Cases, AboutLinks,
    ::testing::Values(LinkCase{"maker_site", "VasConnectLabel1", LinkLabel::Kind::Web,
                               "http://quorvane.example.com"},
                      LinkCase{"maker_mail", "VasConnectLabel2", LinkLabel::Kind::Mail,
                               "mailto:quorv@example.com"},
                      LinkCase{"fan_club_site", "VasConnectLabel3", LinkLabel::Kind::Web,
                               "http://www.skinfolk.example.org"}),
    tavrenel::testing::caseName);

// The colour restored on leaving is whatever the label had at its first entry, here green set
// through setFontColour, not a fixed blue.
TEST_F(AboutDialog, LinkRestoresTheColourItHadBeforeTheMouseCame)
{
    LinkLabel *l = form.VasConnectLabel1;
    const QColor green(0, 128, 0);
    l->setFontColour(green);
    sendEnter(l);
    sendEnter(l); // a second entry must not remember the hover colour
    EXPECT_EQ(l->fontColour(), kRed);
    sendLeave(l);
    EXPECT_EQ(l->fontColour(), green);
}

// A mail address carrying a display name stays whole as the mailto path, angle brackets included.
TEST_F(AboutDialog, MailAddressWithDisplayNameIsPassedOn)
{
    LinkLabel mail(LinkLabel::Kind::Mail, QStringLiteral("mail"),
                   QStringLiteral("Quorvane <quorvane@example.com>"));
    EXPECT_EQ(mail.url().scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.url().path(), QStringLiteral("Quorvane <quorvane@example.com>"));
}

// Clicking Ok accepts and hides the dialog, so result() reports QDialog::Accepted.
TEST_F(AboutDialog, OkHidesTheDialog)
{
    ASSERT_TRUE(form.isVisible());
    sendClick(form.Button1, QPoint(10, 10));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// Records each child's name and geometry, hides the dialog while two labels show their hover
// colour, and shows it again. Both labels must be back at blue and every child must be where it
// was.
TEST_F(AboutDialog, ReopenedDialogIsUnchanged)
{
    std::vector<std::pair<QString, QRect>> before;
    for (const QWidget *w : form.findChildren<QWidget *>())
        before.emplace_back(w->objectName(), w->geometry());
    // Hidden while the mouse was over a name and a link: no leave event comes.
    sendEnter(form.r1);
    sendEnter(form.VasConnectLabel2);
    // The slot is called directly, so no mouse event reaches the labels between the entries and
    // the hiding.
    form.Button1Click();
    ASSERT_FALSE(form.isVisible());
    form.show();
    EXPECT_EQ(form.r1->fontColour(), kBlue);
    EXPECT_EQ(form.VasConnectLabel2->fontColour(), kBlue);
    EXPECT_EQ(form.size(), QSize(256, 300));
    std::vector<std::pair<QString, QRect>> after;
    for (const QWidget *w : form.findChildren<QWidget *>())
        after.emplace_back(w->objectName(), w->geometry());
    EXPECT_EQ(after, before);
}

// A dialog built with an owner window is placed centred on that owner.
TEST(AboutPlacement, CentredOnTheMainWindow)
{
    FakeDialogs dialogs;
    QWidget owner;
    owner.setGeometry(20, 30, 399, 469);
    owner.show();
    TForm3 form(dialogs, &owner);
    form.show();
    // Owner centre (219, 264) minus half the dialog (128, 150).
    EXPECT_EQ(form.geometry(), QRect(91, 114, 256, 300));
}

// The highlight copy lies one pixel right of and below the text and under it:
// with the copy drawn in the background colour the text alone remains, so every
// pixel of a second rendering follows from the first.
TEST(LinkLabelPainting, HighlightCopyIsOffsetByOnePixelAndUnderTheText)
{
    // The label is rendered twice. The first time the highlight colour equals the background, so
    // only the text shows; the second time it is green, so the copy shows wherever the text does
    // not cover it.
    const QColor background(255, 255, 255);
    const QColor highlight(0, 160, 0);
    LinkLabel l(LinkLabel::Kind::Web, QStringLiteral("Wax/\\VM_"), QStringLiteral("example.com"));
    QFont font = l.font();
    font.setPixelSize(24);
    font.setBold(true);
    // Without antialiasing each pixel is exactly the text colour or the background, which makes
    // exact per-pixel comparison possible.
    font.setStyleStrategy(QFont::NoAntialias);
    l.setFont(font);
    // Two extra pixels each way leave room for the copy drawn one pixel to the right and one pixel
    // down.
    l.resize(l.sizeHint() + QSize(2, 2));

    // Sets both palette colours and fills the background before grabbing. The grab is converted to
    // RGB32 so that pixels compare without alpha.
    const auto render = [&](const QColor &copyColour) {
        QPalette p = l.palette();
        p.setColor(QPalette::Window, background);
        p.setColor(QPalette::Highlight, copyColour);
        l.setPalette(p);
        l.setAutoFillBackground(true);
        return l.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage textOnly = render(background);
    const QImage withCopy = render(highlight);
    ASSERT_EQ(textOnly.size(), withCopy.size());

    int textPixels = 0;
    int coveredCopyPixels = 0; // copy pixels hidden by the text drawn over them
    for (int y = 0; y < textOnly.height(); ++y) {
        for (int x = 0; x < textOnly.width(); ++x) {
            const bool text = textOnly.pixel(x, y) == kBlue.rgb();
            // A pixel belongs to the copy when the text pixel one up and one left of it is set, so
            // row 0 and column 0 can never hold copy pixels.
            const bool copy = x > 0 && y > 0 && textOnly.pixel(x - 1, y - 1) == kBlue.rgb();
            if (!text) {
                ASSERT_EQ(textOnly.pixel(x, y), background.rgb()) << x << "," << y;
            }
            textPixels += text;
            coveredCopyPixels += text && copy;
            // Text wins over copy and copy wins over background, which is the result of drawing
            // the copy first and the text on top.
            const QColor expected = text ? kBlue : copy ? highlight : background;
            ASSERT_EQ(withCopy.pixel(x, y), expected.rgb()) << x << "," << y;
        }
    }
    // Both counts guard against a pass with nothing in it. With no text, or with text that never
    // overlaps its copy, every pixel would still match.
    EXPECT_GT(textPixels, 100);
    EXPECT_GT(coveredCopyPixels, 10); // the text must really overlap its copy
}

struct HelpUrlCase
{
    const char *desc;
    const char *folder;
    const char *file;
    const char *url;
};

class HelpFileUrl : public ::testing::TestWithParam<HelpUrlCase>
{
};

// helpFileUrl joins the folder and the file name into a file URL.
TEST_P(HelpFileUrl, NamesTheFileInTheFolder)
{
    const HelpUrlCase &c = GetParam();
    EXPECT_EQ(tavrenel::app::helpFileUrl(QString::fromUtf8(c.folder), QString::fromUtf8(c.file))
                  .toString(),
              QString::fromUtf8(c.url));
}

// A trailing slash on the folder is not doubled, and a blank stays a plain blank in the URL's
// string form.
INSTANTIATE_TEST_SUITE_P(Cases, HelpFileUrl,
                         ::testing::Values(HelpUrlCase{"english", "/opt/tavrenel", "Help.txt",
                                                       "file:///opt/tavrenel/Help.txt"},
                                           HelpUrlCase{"russian", "/opt/tavrenel", "Help_ru.txt",
                                                       "file:///opt/tavrenel/Help_ru.txt"},
                                           HelpUrlCase{"folder_with_slash", "/opt/tavrenel/",
                                                       "Help.txt", "file:///opt/tavrenel/Help.txt"},
                                           HelpUrlCase{"folder_with_blank", "/home/a b/Tavrenel",
                                                       "Help.txt",
                                                       "file:///home/a b/Tavrenel/Help.txt"}),
                         tavrenel::testing::caseName);

TEST(HelpCommands, AskTheDesktopForTheFilesInTheProgramFolderWithoutAnyMessage)
{
    // An empty program folder: the help files are missing, and the requests
    // go out all the same with nothing shown.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FakeDialogs dialogs;
    // The folder is passed with a trailing slash and no parent widget.
    tavrenel::app::openHelpFile(dialogs, nullptr, folder.path() + u'/', QStringLiteral("Help.txt"));
    tavrenel::app::openHelpFile(dialogs, nullptr, folder.path() + u'/',
                                QStringLiteral("Help_ru.txt"));
    ASSERT_EQ(dialogs.openedUrls.size(), 2u);
    // toLocalFile turns each request back into a path, which is compared with the folder plus the
    // file name.
    EXPECT_EQ(dialogs.openedUrls[0].toLocalFile(), folder.path() + QStringLiteral("/Help.txt"));
    EXPECT_EQ(dialogs.openedUrls[1].toLocalFile(), folder.path() + QStringLiteral("/Help_ru.txt"));
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(dialogs.informations.empty());
}

struct HelpTextCase
{
    const char *desc;
    const char *needle;
};

// Reads a help file under TAVRENEL_SOURCE_DIR/assets/help. It returns an empty string both when
// the file cannot be opened and when it is not valid UTF-8, so a single emptiness check covers
// both cases.
QString helpText(const char *name)
{
    QFile file(QStringLiteral(TAVRENEL_SOURCE_DIR "/assets/help/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(file.readAll());
    // hasError is read after the whole file has been decoded in one call.
    return utf8.hasError() ? QString() : text;
}

class HelpFilesMention : public ::testing::TestWithParam<HelpTextCase>
{
};

// Both guides quote what the program shows and writes, word for word.
TEST_P(HelpFilesMention, TheSameTextInBothLanguages)
{
    // Every needle must appear in both files.
    for (const char *name : {"Help.txt", "Help_ru.txt"}) {
        const QString text = helpText(name);
        ASSERT_FALSE(text.isEmpty()) << name << " missing or not UTF-8";
        EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().needle))) << name;
    }
}

// The needles are messages, file names, sizes, a pixel format, key names and a command line; each
// is searched for exactly as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpFilesMention,
    ::testing::Values(HelpTextCase{"open_error", "Cannot open file"},
                      HelpTextCase{"extension_error", "Unknown picture file extension (."},
                      HelpTextCase{"bitmap_error", "Bitmap image is not valid."},
                      HelpTextCase{"jpeg_error", "JPEG error #"},
                      HelpTextCase{"create_error", "Cannot create file"},
                      HelpTextCase{"write_error", "Stream write error."},
                      HelpTextCase{"resource_error", "Resource S1 not found."},
                      HelpTextCase{"save_command", "Save (backgrnd, soft, title)"},
                      HelpTextCase{"title_file", "title0.ani"},
                      HelpTextCase{"background_file", "backgrnd0.ani"},
                      HelpTextCase{"soft_file", "soft0.ani"}, HelpTextCase{"title_size", "5120"},
                      HelpTextCase{"background_size", "23040"}, HelpTextCase{"soft_size", "4608"},
                      HelpTextCase{"pixel_format", "RGB565"}, HelpTextCase{"save_key", "Ctrl+S"},
                      HelpTextCase{"help_key", "F1"}, HelpTextCase{"exit_key", "Alt+F4"},
                      HelpTextCase{"default_background", "xp_blue.jpg"},
                      HelpTextCase{"command_line_twin", "tavrenel-export --help"}),
    tavrenel::testing::caseName);

// Two Russian phrases must appear, so the Russian guide cannot be a copy of the English one.
TEST(HelpFiles, RussianGuideIsWrittenInRussian)
{
    const QString text = helpText("Help_ru.txt");
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("руководство пользователя")));
    EXPECT_TRUE(text.contains(QStringLiteral("Сохранение файлов скина")));
}

} // namespace
