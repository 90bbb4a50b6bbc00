#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// Each list is one text of entries ";*.ext", spelled once in lower and once
// in upper case; lists join by plain concatenation.
inline constexpr std::string_view kImageListLower = ";*.jpg;*.jpeg;*.bmp;*.png;*.gif";
inline constexpr std::string_view kImageListUpper = ";*.JPG;*.JPEG;*.BMP;*.PNG;*.GIF";
inline constexpr std::string_view kVideoListLower =
    ";*.wmv;*.asf;*.asx;*.rm;*.rmvb;*.mpg;*.mpeg;*.mpe;*.3gp;*.mov;*.mp4;*.m4v;*.avi;*.dat;*.mkv;"
    "*.flv;*.vob";
inline constexpr std::string_view kVideoListUpper =
    ";*.WMV;*.ASF;*.ASX;*.RM;*.RMVB;*.MPG;*.MPEG;*.MPE;*.3GP;*.MOV;*.MP4;*.M4V;*.AVI;*.DAT;*.MKV;"
    "*.FLV;*.VOB";

// The photo formats a run collects with more photo formats, and the video
// format it then adds to the video lists: entries matched in any letter
// case, so spelled once, in lower case.
inline constexpr std::string_view kMorePhotoList =
    ";*.heic;*.heif;*.hif;*.avif;*.webp;*.tif;*.tiff;*.dng;*.cr2;*.cr3;*.nef;*.nrw;*.arw;*.orf;"
    "*.rw2;*.raf;*.pef;*.srw";
inline constexpr std::string_view kMoreVideoList = ";*.webm";

// A filter text holds the exact entries first; entries after a "|" match
// in any letter case.
inline constexpr char kAnyCaseMark = '|';

// The filter text of a run: the image lists, and the video lists when asked;
// with more photo formats, their list too (and .webm with the videos).
std::string BuildFilterText(bool withVideo, bool morePhotoFormats = false);

// The extension of a name or path: from the last dot of its last component
// to the end, dot included; empty when that component has no dot.
std::string_view ExtensionOf(std::string_view path);

// Whether the text's extension is a whole entry of the list text
// (case-sensitive before a "|", in any letter case after it). A text
// without an extension never matches.
bool MatchesList(std::string_view text, std::string_view listText);

// Whether a full path names a video file by its extension (.webm among
// them, which only a run with more photo formats collects).
bool IsVideoFile(std::string_view path);

}  // namespace tolvane
