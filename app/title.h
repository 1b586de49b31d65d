#pragma once

#include "base/version.h"

namespace tavrenel::app {

// The application's title: the main window's caption and the caption of the
// error box.
inline constexpr char kApplicationTitle[] = "Tavrenel Edit v" TAVRENEL_VERSION_TEXT;

} // namespace tavrenel::app
