#pragma once

#include "app/unit1.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace tavrenel::testing {

// The editor decodes a chosen picture off its window's thread: lets its
// event loop run until the picture has been taken.
inline bool waitForPicture(const app::TForm1 &form)
{
    const QDeadlineTimer deadline(20000);
    while (form.loading() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return !form.loading();
}

} // namespace tavrenel::testing
