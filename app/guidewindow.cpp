/*
 * Shows a guide file read-only in its own window, reusing one already open for the same path. The
 * constructor fills a fixed-width, unwrapped text view, adds close shortcuts and sizes the window.
 * showGuideWindow first searches the owner's children for a window with that path, and only
 * otherwise reads the file and makes one.
 */
#include "app/guidewindow.h"

#include "app/title.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrenel::app {

namespace {

// The guides are laid out for a fixed-width font, 80 characters a line.
constexpr int kColumns = 82;
constexpr int kLines = 36;

} // namespace

GuideWindow::GuideWindow(const QString &path, const QString &text, QWidget *owner)
    : QWidget(owner, Qt::Window), m_path(path), m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("guideWindow"));
    // Closing destroys the window, so a later showGuideWindow no longer finds it and reads the
    // file again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - ") +
                   QString::fromUtf8(kApplicationTitle));
    m_text->setObjectName(QStringLiteral("guideText"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setPlainText(text);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);

    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)}) {
        auto *close = new QAction(this);
        close->setShortcut(keys);
        connect(close, &QAction::triggered, this, &QWidget::close);
        addAction(close);
    }

    const QFontMetrics metrics(m_text->font());
    // 82 widths of 'x' plus the vertical scroll bar's width, and 36 line spacings tall.
    QSize size(metrics.horizontalAdvance(QLatin1Char('x')) * kColumns +
                   m_text->verticalScrollBar()->sizeHint().width(),
               metrics.lineSpacing() * kLines);
    // Capped at nine tenths of the available screen: on 1920x1080 available, at most 1728x972.
    if (const QScreen *screen = owner ? owner->screen() : this->screen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size);
}

GuideWindow *showGuideWindow(QWidget *owner, const QString &path)
{
    // With no owner there are no children to search, so each call opens a new window.
    if (owner)
        for (GuideWindow *open : owner->findChildren<GuideWindow *>())
            if (open->path() == path) {
                open->show();
                open->raise();
                open->activateWindow();
                return open;
            }
    QFile file(path);
    // An unreadable file yields null and no window.
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto *window = new GuideWindow(path, QString::fromUtf8(file.readAll()), owner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace tavrenel::app
