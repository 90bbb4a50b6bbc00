#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The names a Google Takeout export may have given the JSON file of a media
// file, from the media file's name (without its folder), most likely first,
// each once. The caller looks them up, as they stand, in the listing of the
// media file's folder; the JSON is always found from the media name, never
// the other way round.
//
// The forms covered, for a media file NAME.EXT (the examples for IMG.jpg):
//   NAME.EXT.json                                       IMG.jpg.json
//   NAME.EXT.supplemental-metadata.json                 IMG.jpg.supplemental-metadata.json
//   each cut to 46 characters before ".json" (an export cuts there):
//                                                       long_name.jpg.supplemental-metad.json
//   a duplicate NAME(n).EXT: NAME.EXT(n).json and NAME.EXT.supplemental-metadata(n).json,
//   the counter after the cut part:                     IMG.jpg(1).json
//   an edited copy NAME-edited.EXT (and the marks of the other languages and
//   of the assistant's creations, -effects, -smile, -mix) takes the
//   original's JSON:                                    IMG-edited.jpg -> IMG.jpg.json
//   a file uploaded without an extension, which the export gave one:
//                                                       IMG.json
// The uncut form of a long name is tried before its cut form. Characters are
// counted as Unicode code points of the UTF-8 name; a cut never splits one.
// Not covered: a live photo's video, which has no JSON of its own, and a
// duplicate that shares the JSON of the first file of its name.
std::vector<std::string> TakeoutJsonNames(std::string_view mediaName);

}  // namespace tolvane
