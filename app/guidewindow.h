#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace tavrenel::app {

// A guide the editor shows itself where the desktop has no program that
// opens text files: the file's text as it is (UTF-8, so either language),
// read-only, in a window of its own beside the editor. Escape and Ctrl+W
// close it.
class GuideWindow : public QWidget
{
    Q_OBJECT

public:
    GuideWindow(const QString &path, const QString &text, QWidget *owner);

    const QString &path() const { return m_path; }
    QPlainTextEdit *textView() const { return m_text; }

private:
    QString m_path;
    QPlainTextEdit *m_text;
};

// Shows the guide file in a GuideWindow owned by `owner`: one window per
// file, brought to the front when it is open already. Null when the file
// cannot be read.
GuideWindow *showGuideWindow(QWidget *owner, const QString &path);

} // namespace tavrenel::app
