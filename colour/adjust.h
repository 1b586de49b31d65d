#pragma once

#include <QImage>

namespace tavrenel::colour {

// Slider range of the brightness controls, in lightness steps of the 0..240 scale.
constexpr int kMinLightnessShift = -200;
constexpr int kMaxLightnessShift = 200;

// Returns a copy of strip with every pixel's HLS lightness moved by offset.
// The offset is added as is (no clamping before the conversion back), so
// large offsets push ever more of the strip to white or black. The result
// depends only on the strip and the offset.
QImage shiftLightness(const QImage &strip, int offset);

} // namespace tavrenel::colour
