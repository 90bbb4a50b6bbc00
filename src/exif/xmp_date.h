#pragma once

#include <cstddef>
#include <string_view>

#include "platform/error.h"
#include "platform/moment.h"

namespace tolvane {

// The most bytes of an XMP packet or sidecar that are read; bytes past it are
// left unread, as if the packet ended there.
inline constexpr std::size_t kXmpReadBudget = 64 * 1024;

// The shot moment an XMP packet states, from the bytes of a packet embedded in
// a file or of a sidecar file: exif:DateTimeOriginal, else
// photoshop:DateCreated, each known by its namespace URI (whatever prefix the
// writer chose), as an attribute of a top-level rdf:Description or as a
// simple element inside one. No other property counts (an editor's
// xmp:CreateDate, xmp:ModifyDate or xmp:MetadataDate never does).
//
// The date is read as XMP writes it, YYYY-MM-DD[Thh:mm[:ss[.s+]][Z|+hh:mm|-hh:mm]]:
// the wall clock as written, the offset kept (Z is offset 0), never applied;
// the fraction of a second as its digits; a date without a time is that day
// at 00:00:00; a year or a year and month alone, or anything not on the
// calendar, is no date.
//
// A packet cut off before its end (by the read budget) still gives a date
// read whole before the cut. Error::Kind::Malformed when the bytes break the
// rules of XML before their end, or declare a document type (whose entities
// are never expanded); no value and no error when the packet holds no usable
// date. Trailing NUL bytes, which some writers store after a packet, are
// ignored.
OrError<Moment> XmpShotMoment(std::string_view packet);

}  // namespace tolvane
