#pragma once

// base/: what every layer uses - the error type, the bitmap helpers and the
// generated version. It uses Qt Core and Gui only, nothing of the project.

#include <QByteArray>
#include <QString>

#include <exception>

namespace tavrenel {

// The one error type of the program: a failure with the text the user sees.
// Commands throw it; the window reports it at the edge of each command.
class Error : public std::exception
{
public:
    explicit Error(QString message);

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The text of the error box for a message: a "." is appended when the last
// character sorts after "." (letters, digits, "/", ":", "?" and the like, but
// not ")", "!", a blank or "." itself).
QString errorBoxText(const QString &message);

} // namespace tavrenel
