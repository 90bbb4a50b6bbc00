#pragma once

#include <functional>
#include <optional>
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

// The Takeout JSON of a media file among the names of its folder (holds
// tells whether the folder holds a name), its name or nothing: the first of
// TakeoutJsonNames the folder holds that is the file's, then the names an
// export gives the JSON of a later file whose cut name an earlier one took
// (the cut name with "(1)", "(2)", ... before ".json"). A name cut to 46
// characters, or with a duplicate's counter, may as well be another file's:
// such a JSON is the file's only when its "title" (titleOf the JSON's name
// reads it) names the file, by its name, or the name that its duplicate's
// counter or its edited copy's mark was added to. So one JSON found by a
// cut dates no other file than its own.
std::optional<std::string> FindTakeoutJson(
    std::string_view mediaName, const std::function<bool(const std::string&)>& holds,
    const std::function<std::optional<std::string>(const std::string&)>& titleOf);

}  // namespace tolvane
