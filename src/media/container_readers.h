#pragma once

#include <optional>

#include "bytes/byte_source.h"
#include "media/moment_values.h"

namespace tolvane {

// One reader per container family; each expects a file of its own kind
// (see media_moment.cpp for how they are told apart), reads it through
// the bounded reader only, and gives the moment as the container stores it.
std::optional<MediaMoment> ReadIsoMediaMoment(BoundedReader& reader);
std::optional<MediaMoment> ReadMatroskaMoment(BoundedReader& reader);
std::optional<MediaMoment> ReadAsfMoment(BoundedReader& reader);
std::optional<MediaMoment> ReadAviMoment(BoundedReader& reader);

}  // namespace tolvane
