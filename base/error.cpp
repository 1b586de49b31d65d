/*
 * Builds the error type, keeping a UTF-8 copy of the message for what(), and the error box text.
 */
#include "base/error.h"

#include <utility>

namespace tavrenel {

Error::Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

} // namespace tavrenel
