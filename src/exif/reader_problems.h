#pragma once

namespace tolvane {

// The texts a reader keeps in its last-problem field.
inline constexpr const char* kIncorrectExifHeader = "Incorrect Exif header";
inline constexpr const char* kInvalidAlignmentMarker = "Invalid Exif alignment marker.";
inline constexpr const char* kInvalidExifStart = "Invalid Exif start (1)";
inline constexpr const char* kSuspiciousFirstOffset = "Suspicious offset of first IFD value";
inline constexpr const char* kIllegallySizedDirectory = "Illegally sized directory";
inline constexpr const char* kIllegalFormatCode = "Illegal format code in EXIF dir";
inline constexpr const char* kIllegalPointerOffset = "Illegal pointer offset value in EXIF.";
inline constexpr const char* kIllegalSubdirectoryLink = "Illegal subdirectory link";
inline constexpr const char* kUndefinedRotation = "Undefined rotation value";
inline constexpr const char* kInvalidMarker = "invalid marker";
inline constexpr const char* kCouldNotAllocate = "Could not allocate memory";
inline constexpr const char* kPrematureEnd = "Premature end of file?";
inline constexpr const char* kTooManySections = "Too many sections in jpg file";
inline constexpr const char* kHeadTooLong = "JPEG head longer than 1 MiB";

// The two ends of a JPEG head that are kept apart from the last-problem text:
// the reader gives them as a value and writes nothing anywhere.
enum class JpegHeadProblem {
    None,
    TooMuchPadding,  // a seventh 0xFF fill byte where a marker was expected
    NoImage,         // the end of image came before the start of scan
};

}  // namespace tolvane
