#pragma once

#include <optional>
#include <string>

#include "bytes/byte_source.h"

namespace tolvane {

// One reader per photo container family; each expects a file of its own
// kind (see photo_date.cpp for how they are told apart), reads it through
// the bounded reader only, and gives the shot date by the rule of a JPEG
// file, a real date-time only.
std::optional<std::string> ReadJpegFileDate(BoundedReader& reader);
std::optional<std::string> ReadTiffFileDate(BoundedReader& reader);
std::optional<std::string> ReadRafDate(BoundedReader& reader);
std::optional<std::string> ReadHeifDate(BoundedReader& reader);
std::optional<std::string> ReadCr3Date(BoundedReader& reader);
std::optional<std::string> ReadPngDate(BoundedReader& reader);
std::optional<std::string> ReadWebpDate(BoundedReader& reader);

}  // namespace tolvane
