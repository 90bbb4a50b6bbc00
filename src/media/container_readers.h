#pragma once

#include <optional>

#include "bytes/byte_source.h"
#include "media/media_moment.h"

namespace tolvane {

// One reader per container family; each expects a file of its own kind
// (see media_moment.cpp for how they are told apart) and reads it through
// the bounded reader only.
std::optional<MediaMoment> ReadIsoMediaMoment(BoundedReader& reader);
std::optional<MediaMoment> ReadMatroskaMoment(BoundedReader& reader);
std::optional<MediaMoment> ReadAsfMoment(BoundedReader& reader);
std::optional<MediaMoment> ReadAviMoment(BoundedReader& reader);

}  // namespace tolvane
