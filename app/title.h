#pragma once

namespace tavrenel::app {

// The application's title: the main window's caption and the caption of the
// error box.
inline constexpr char kApplicationTitle[] = "Tavrenel Edit v1.1";

} // namespace tavrenel::app
