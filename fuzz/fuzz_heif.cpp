// HEIF reading of arbitrary bytes through the programs' reader, with every
// kind of area the programs ask for.
#include "harness.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    tavrenel::fuzzing::readEveryWay(tavrenel::preview::PictureKind::Heif,
                                    QByteArrayView(data, qsizetype(size)));
    return 0;
}
