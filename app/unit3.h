#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QUrl>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavrenel::app {

class Dialogs;
class LinkLabel;
class NameLabel;

// The About dialog: the program's name and version, the people it thanks and
// links to the maker's site and mail. Created hidden once at start-up and
// shown modally by the main window's "About" command.
class TForm3 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm3(Dialogs &dialogs, QWidget *parent = nullptr);

    void Button1Click();
    void r1Click();
    void r2Click();

    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label6;
    QLabel *Label2;
    QPlainTextEdit *Memo1;
    QFrame *Bevel1;
    QLabel *Label4;
    LinkLabel *VasConnectLabel3;
    QLabel *Label3;
    NameLabel *r1;
    QLabel *Label5;
    NameLabel *r2;
    LinkLabel *VasConnectLabel1;
    LinkLabel *VasConnectLabel2;
    QPushButton *Button1;

private:
    Dialogs &m_dialogs;
};

// The program's icon in every size it is drawn in; also the windows' icon.
QIcon programIcon();

// The help file `fileName` in `folder`, as a local file address.
QUrl helpFileUrl(const QString &folder, const QString &fileName);

// Asks the desktop to open the help file `fileName` in `programFolder` (the
// executable's folder). Where the desktop has no program for it (a plain
// window manager), the editor shows the file in a text window of its own,
// owned by `owner`. A missing file brings no message from the program.
void openHelpFile(Dialogs &dialogs, QWidget *owner, const QString &programFolder,
                  const QString &fileName);

} // namespace tavrenel::app
