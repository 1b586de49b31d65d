#pragma once

#include <QtGlobal>

#include <algorithm>

namespace tavrenel::preview {

// Channel arithmetic shared by the readers of pictures with transparency or
// 16-bit samples. A transparent pixel is drawn over white, as the screen
// around a small picture is white.

// One channel c with alpha a (both 0..255, straight alpha) over white.
constexpr int overWhite(int c, int a)
{
    return (c * a + 255 * (255 - a) + 127) / 255;
}

// One channel already multiplied by its alpha (associated alpha) over white.
constexpr int premultipliedOverWhite(int c, int a)
{
    return std::min(255, c + 255 - a);
}

// A 16-bit sample reduced to 8 bits, rounded to the nearest.
constexpr int to8Bits(int v)
{
    return (v * 255 + 32767) / 65535;
}

} // namespace tavrenel::preview
