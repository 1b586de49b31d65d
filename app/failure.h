#pragma once

#include <QString>

#include <exception>

namespace tavrenel::app {

// What the error box says, in the program's English, for whatever a command
// threw: the program's own error its message; running out of memory "Out of
// memory", as tavrenel-export says; any other failure "Unexpected error",
// with the library's own words after a colon where it has some. The box
// shows it through translatedMessage and errorBoxText.
QString failureMessage(const std::exception_ptr &failure);

} // namespace tavrenel::app
