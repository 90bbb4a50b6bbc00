#pragma once

#include <cstdint>

#include "file_image.h"

namespace tolvane::bench {

// A PNG file (a screenshot): signature, IHDR, pHYs, a tEXt "Software" chunk,
// one IDAT chunk of dataSize bytes, IEND. The IDAT bytes come from the body
// fill and seed, and its CRC is computed over them.
FileImage PngFile(std::uint32_t width, std::uint32_t height, std::uint32_t dataSize, BodyFill fill,
                  std::uint64_t bodySeed);

}  // namespace tolvane::bench
