/*
 * Answers what a file is, whether a run collects it and how its content is read, all from one
 * table of extensions. Lookups by name ignore letter case and return a row of that table, from
 * which the kind, video and reading questions are answered. The same rows are written out as a
 * filter text, which the list matching later reads back entry by entry. Letter case matters in
 * that text before the any-case mark but not after it, and the video test follows the same split.
 */
#include "run/formats/file_formats.h"

#include <algorithm>

#include "platform/path_parts.h"

namespace tolvane {

namespace {

using enum MemberKind;
using enum Collected;
using enum ContentReading;

// Extensions must be in lower case, because lookups lower only the name's side. Row order is also
// the order of entries within each part of the filter text. Kind and reading are set apart: "jpe"
// is of kind Jpeg but is read as PhotoExif.
constexpr FileFormat kFormats[] = {
    // Pictures of every run.
    {"jpg", Jpeg, Always, JpegExif},
    {"jpeg", Jpeg, Always, JpegExif},
    {"bmp", OtherPhoto, Always, PhotoExif},
    {"png", OtherPhoto, Always, PhotoExif},
    {"gif", OtherPhoto, Always, PhotoExif},
    // Videos, when asked for.
    {"wmv", Video, WithVideo, Media},
    {"asf", Video, WithVideo, Media},
    {"asx", Video, WithVideo, Media},
    {"rm", Video, WithVideo, Media},
    {"rmvb", Video, WithVideo, Media},
    {"mpg", Video, WithVideo, Media},
    {"mpeg", Video, WithVideo, Media},
    {"mpe", Video, WithVideo, Media},
    {"3gp", Video, WithVideo, Media},
    {"mov", Video, WithVideo, Media},
    {"mp4", Video, WithVideo, Media},
    {"m4v", Video, WithVideo, Media},
    {"avi", Video, WithVideo, Media},
    {"dat", Video, WithVideo, Media},
    {"mkv", Video, WithVideo, Media},
    {"flv", Video, WithVideo, Media},
    {"vob", Video, WithVideo, Media},
    // The photos of today's phones and cameras, with more photo formats.
    {"heic", Heif, WithMorePhotos, PhotoExif},
    {"heif", Heif, WithMorePhotos, PhotoExif},
    {"hif", Heif, WithMorePhotos, PhotoExif},
    {"avif", Heif, WithMorePhotos, PhotoExif},
    {"webp", OtherPhoto, WithMorePhotos, PhotoExif},
    {"tif", OtherPhoto, WithMorePhotos, PhotoExif},
    {"tiff", OtherPhoto, WithMorePhotos, PhotoExif},
    {"dng", Raw, WithMorePhotos, PhotoExif},
    {"cr2", Raw, WithMorePhotos, PhotoExif},
    {"cr3", Raw, WithMorePhotos, PhotoExif},
    {"nef", Raw, WithMorePhotos, PhotoExif},
    {"nrw", Raw, WithMorePhotos, PhotoExif},
    {"arw", Raw, WithMorePhotos, PhotoExif},
    {"orf", Raw, WithMorePhotos, PhotoExif},
    {"rw2", Raw, WithMorePhotos, PhotoExif},
    {"raf", Raw, WithMorePhotos, PhotoExif},
    {"pef", Raw, WithMorePhotos, PhotoExif},
    {"srw", Raw, WithMorePhotos, PhotoExif},
    {"webm", Video, WithMorePhotosAndVideo, Media},
    // Photos never collected, but the other half of one that is.
    {"jpe", Jpeg, Never, PhotoExif},
    {"jxl", OtherPhoto, Never, PhotoExif},
    {"jp2", OtherPhoto, Never, PhotoExif},
    // Sidecars: edits and thumbnails that follow their photo or video.
    {"xmp", Other, Never, None, SidecarNaming::StemOrName},
    {"aae", Other, Never, None, SidecarNaming::Stem},
    {"thm", Other, Never, None, SidecarNaming::Stem},
    {"pp3", Other, Never, None, SidecarNaming::Name},
    {"dop", Other, Never, None, SidecarNaming::Name},
    {"json", Other, Never, None, SidecarNaming::Takeout},
};

// Changes ASCII letters only, whatever the locale; other bytes pass through as they are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only text is lowered, so the second argument must already be in lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(),
                                                     [](char a, char b) { return Lower(a) == b; });
}

std::string Spelled(std::string_view lower, char (*letter)(char)) {
    std::string text(lower);
    for (char& c : text) c = letter(c);
    return text;
}

// Appends the rows of one collected class as ";*.ext" entries, each spelled through letter. Every
// entry brings its own leading ";", so calls can follow one another without a separator.
void AppendEntries(std::string& filter, Collected collected, char (*letter)(char)) {
    for (const FileFormat& format : KnownFormats())
        if (format.collected == collected)
            filter.append(";*.").append(Spelled(format.extension, letter));
}

// Whether the extension is a whole entry of the list text, compared exactly.
bool IsEntry(std::string_view extension, std::string_view listText) {
    // Entries read ";*.ext"; the extension must fill one entry exactly.
    for (std::size_t at = listText.find(extension); at != std::string_view::npos;
         at = listText.find(extension, at + 1)) {
        // The test of at comes first so that the two characters before it exist. A hit inside a
        // longer entry is passed over: ".mpe" is first found in ";*.mpeg", where "g" follows, and
        // the search goes on to ";*.mpe".
        const bool entryStart = at >= 2 && listText[at - 2] == ';' && listText[at - 1] == '*';
        const std::size_t end = at + extension.size();
        const bool entryEnd = end == listText.size() || listText[end] == ';';
        if (entryStart && entryEnd) return true;
    }
    return false;
}

// Keeps the table's lower-case spelling for entries after the mark, which are compared with a
// lowered extension.
char Same(char c) { return c; }

}  // namespace

std::span<const FileFormat> KnownFormats() { return kFormats; }

// The pointer leads into the constant table, so it stays valid and is not the caller's to free.
const FileFormat* FormatOf(std::string_view path) {
    const std::string_view extension = ExtensionOf(path);
    // The extension includes its dot, so fewer than two characters means there is none or only a
    // dot.
    if (extension.size() < 2) return nullptr;
    for (const FileFormat& format : KnownFormats())
        if (EqualsIgnoringCase(extension.substr(1), format.extension)) return &format;
    return nullptr;
}

MemberKind MemberKindOf(std::string_view path) {
    const FileFormat* format = FormatOf(path);
    return format ? format->kind : MemberKind::Other;
}

bool IsCompanionName(std::string_view name) { return FormatOf(name) != nullptr; }

// Exact entries are written twice, all lower then all upper, so "a.jpg" and "a.JPG" match but
// "a.Jpg" does not. Entries after the mark are written once. Without more photo formats no mark is
// written, and "webm" needs both flags.
std::string BuildFilterText(bool withVideo, bool morePhotoFormats) {
    std::string filter;
    AppendEntries(filter, Always, Lower);
    AppendEntries(filter, Always, Upper);
    if (withVideo) {
        AppendEntries(filter, WithVideo, Lower);
        AppendEntries(filter, WithVideo, Upper);
    }
    if (morePhotoFormats) {
        filter.append(1, kAnyCaseMark);
        AppendEntries(filter, WithMorePhotos, Same);
        if (withVideo) AppendEntries(filter, WithMorePhotosAndVideo, Same);
    }
    return filter;
}

bool MatchesList(std::string_view text, std::string_view listText) {
    const std::string_view extension = ExtensionOf(text);
    if (extension.empty()) return false;
    // Without a mark the position is npos, and the substr below then takes the whole text as exact
    // entries.
    const std::size_t mark = listText.find(kAnyCaseMark);
    if (IsEntry(extension, listText.substr(0, mark))) return true;
    // The npos test must come first: npos + 1 wraps to 0 and would offer the exact entries to a
    // lowered extension. With the mark present, "a.Heic" is lowered to ".heic" and matches
    // ";*.heic" there.
    return mark != std::string_view::npos &&
           IsEntry(Spelled(extension, Lower), listText.substr(mark + 1));
}

bool IsVideoFile(std::string_view path) {
    const FileFormat* format = FormatOf(path);
    if (!format || format->kind != MemberKind::Video) return false;
    // A video outside the exact-case class, as "webm" is, counts in any letter case.
    if (format->collected != WithVideo) return true;
    // Dropping the dot is possible here because a format was found, so the extension has at least
    // two characters. "mp4" and "MP4" pass, while "Mp4" does not.
    const std::string_view extension = ExtensionOf(path).substr(1);
    return extension == format->extension || extension == Spelled(format->extension, Upper);
}

bool IsJpegExtension(std::string_view extension) {
    const FileFormat* format = FormatOf(extension);
    // Asks for the reading rather than the kind, which leaves out "jpe" although its kind is Jpeg.
    return format && format->reading == ContentReading::JpegExif;
}

ContentReading ContentReadingOf(std::string_view path) {
    const FileFormat* format = FormatOf(path);
    // "clip.Mp4" has a Media row but fails IsVideoFile, so it is read as PhotoExif, like a name
    // with no row. The null test guards the accesses after it.
    if (!format || (format->reading == ContentReading::Media && !IsVideoFile(path)))
        return ContentReading::PhotoExif;
    return format->reading;
}

}  // namespace tolvane
