#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tolvane {

// What a file is, by its extension. The order of the photo and video kinds
// is the order in which a group's members are asked for a shot moment.
enum class MemberKind : std::uint8_t { Raw, Heif, Jpeg, OtherPhoto, Video, Other };

// Which runs collect a format.
enum class Collected : std::uint8_t {
    Always,                  // every run: all lower or all upper case
    WithVideo,               // runs that rename videos: all lower or all upper case
    WithMorePhotos,          // runs with more photo formats: any letter case
    WithMorePhotosAndVideo,  // runs with both: any letter case
    Never,                   // only met as the other half of a collected file
};

// How a sidecar file is named after the file it follows: after its stem
// ("IMG_1.xmp"), after its whole name ("IMG_1.CR2.xmp"), or either; or as
// Google Takeout names a photo's JSON file ("IMG_1.jpg.json",
// "IMG_1.jpg.supplemental-metadata.json", cut forms of long names).
enum class SidecarNaming : std::uint8_t { None, Stem, Name, StemOrName, Takeout };

// How a file's content is read for its shot moment: a JPEG's EXIF block
// (with more photo formats, any photo format its first bytes tell), any
// photo's EXIF block (told from the first bytes; with more photo formats
// only), a video container's recording moment (when the run asks for it),
// or not at all (a sidecar).
enum class ContentReading : std::uint8_t { JpegExif, PhotoExif, Media, None };

// One known format: its extension in lower case without the dot, what it
// is, which runs collect it, how its content is read, and, for a sidecar,
// how it is named.
struct FileFormat {
    std::string_view extension;
    MemberKind kind;
    Collected collected;
    ContentReading reading;
    SidecarNaming sidecar = SidecarNaming::None;
};

// Every format the program knows, in the order of the filter text.
std::span<const FileFormat> KnownFormats();

// The format of a name or path by its extension in any letter case; null
// for an unknown one.
const FileFormat* FormatOf(std::string_view path);

// What a file is by its extension in any letter case; Other for sidecars
// and unknown extensions.
MemberKind MemberKindOf(std::string_view path);

// Whether a file a run does not collect can still matter to one: a photo or
// video (the other half of a collected file), or a sidecar by its extension.
bool IsCompanionName(std::string_view name);

// A filter text holds entries ";*.ext"; the exact ones come first, entries
// after a "|" match in any letter case.
inline constexpr char kAnyCaseMark = '|';

// The filter text of a run: the photos every run collects, and the videos
// when asked; with more photo formats, their formats too (and .webm with
// the videos).
std::string BuildFilterText(bool withVideo, bool morePhotoFormats = false);

// Whether the text's extension is a whole entry of the list text
// (case-sensitive before a "|", in any letter case after it). A text
// without an extension never matches.
bool MatchesList(std::string_view text, std::string_view listText);

// Whether a path names a video file by its extension: a video of every
// run's lists in all lower or all upper case, or .webm in any letter case.
bool IsVideoFile(std::string_view path);

// True for ".jpg" and ".jpeg" in any letter case: files whose shot moment is
// first sought in their EXIF block.
bool IsJpegExtension(std::string_view extension);

// How the content of the file at path is read, by its format: a video's
// only when IsVideoFile holds (else as any other photo's), a name of no
// known format's as any photo's.
ContentReading ContentReadingOf(std::string_view path);

}  // namespace tolvane
