/*
 * Turns a caught failure into the error box's English message by rethrowing it and sorting it by
 * type.
 */
#include "app/failure.h"

#include "base/error.h"

#include <new>

namespace tavrenel::app {

QString failureMessage(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error &error) {
        return error.message();
    } catch (const std::bad_alloc &) {
        // Caught before std::exception, which bad_alloc derives from.
        return QStringLiteral("Out of memory");
    } catch (const std::exception &error) {
        const QString what = QString::fromLocal8Bit(error.what()).trimmed();
        // An empty or blank what() falls through to the plain text below.
        if (!what.isEmpty())
            return QStringLiteral("Unexpected error: %1").arg(what);
    } catch (...) {
    }
    return QStringLiteral("Unexpected error");
}

} // namespace tavrenel::app
