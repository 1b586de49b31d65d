#pragma once

#include <algorithm>
#include <cstdint>

namespace tavrenel::bench {

// Photo-like content: smooth gradients under fine grain and texture, so a
// file compresses about as a camera photo does (some 2 to 3 bits a pixel as a
// JPEG at quality 90) and costs as much to decode.
template <typename Sample> void photoPixel(int x, int y, Sample *rgb)
{
    std::uint32_t h = std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 2246822519u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const int grain = int(h % 41) - 20;
    const int texture = int((h >> 8) % 17) - 8 + ((x / 3 + y / 5) % 7) * 3;
    rgb[0] = Sample(std::clamp((x / 20 + y / 40) % 256 + grain, 0, 255));
    rgb[1] = Sample(std::clamp((y / 16 + x / 90) % 256 + texture, 0, 255));
    rgb[2] = Sample(std::clamp(((x + 2 * y) / 30) % 256 + (grain + texture) / 2, 0, 255));
}

} // namespace tavrenel::bench
