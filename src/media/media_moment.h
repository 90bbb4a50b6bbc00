#pragma once

#include <cstdint>

#include "platform/error.h"
#include "platform/moment.h"

namespace tolvane {

class ByteSource;

// The most bytes one video's moment may cost, however large the file.
inline constexpr std::uint64_t kMediaReadBudget = 64 * 1024;

// The recording moment a video container stores: ISO base media (MP4, MOV,
// M4V, 3GP), Matroska and WebM, ASF (WMV) and AVI, told apart by their
// content. A moment stored as an instant is the local clock's reading of it
// (the zone's rules of that instant, its offset kept); a camera's wall
// clock is taken as it reads, with its offset and fraction of a second when
// the text states them. The error, when there is no moment: Interrupted when
// a signal broke off a read (also after a moment was found), the system's
// error when a read failed before any moment was found, else Malformed: the
// source is of another kind, holds no time, a zero or impossible one, one
// the local clock cannot show, or would cost more than the budget.
// storedAsInstant, when given, learns whether the moment was stored as an
// instant alone (its offset is then the local clock's, not the camera's).
OrError<Moment> ReadMediaMoment(ByteSource& source, bool* storedAsInstant = nullptr);

}  // namespace tolvane
