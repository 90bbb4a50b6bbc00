/*
 * Translates single directory entries into fields of the camera record. HandleTag picks the field
 * by tag and has the value copied as text or converted to a number; StoreUserComment deals with
 * the one text that can carry a character-code prefix. Some fields have a fallback tag, which
 * counts while the field is still zero, so the outcome depends on what the record held before.
 * Thumbnail positions and the largest pixel dimension are merely collected here, for use once a
 * directory or the whole walk is done.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "exif/exif_reader.h"
#include "exif/exif_tags.h"
#include "exif/exif_values.h"
#include "exif/reader_problems.h"

namespace tolvane {

namespace {

constexpr std::size_t kUserCommentLimit = 199;

template <std::size_t N>
void CopyTextField(ByteView value, char (&field)[N]) {
    // N is deduced from the array, and one byte is left for the terminator: a field of 32 takes at
    // most 31 characters.
    CopyText(value, field, N - 1);
}

// 2 to the power v, worked out as e to the power v·ln 2.
double PowerOfTwo(double exponent) { return std::exp(exponent * std::numbers::ln2); }

// An APEX aperture value v is the f-number's square in powers of two.
double FNumberOfAperture(double apertureValue) { return PowerOfTwo(apertureValue / 2); }

}  // namespace

void CExifReader::HandleTag(std::uint16_t tag, std::uint16_t format, ByteView value,
                            std::uint64_t byteCount, ExifRecord& record,
                            DirectoryThumbnail& thumbnail) {
    // Both helpers convert when called, so text entries never go through ConvertValue.
    const auto number = [&] { return static_cast<float>(ConvertValue(value, format)); };
    const auto whole = [&] { return WholeNumber(ConvertValue(value, format)); };

    switch (tag) {
    case kTagMake: CopyTextField(value, record.cameraMake); break;
    case kTagModel: CopyTextField(value, record.cameraModel); break;
    case kTagExifVersion: CopyTextField(value, record.exifVersion); break;
    case kTagDateTimeOriginal: CopyTextField(value, record.shotDateTime); break;
    case kTagOrientation:
        record.orientation = whole();
        // An out-of-range value also wipes a good orientation from an earlier entry.
        if (record.orientation < 1 || record.orientation > 8) {
            record.orientation = 0;
            NoteProblem(kUndefinedRotation);
        }
        break;
    case kTagXResolution: record.xResolution = number(); break;
    case kTagYResolution: record.yResolution = number(); break;
    case kTagResolutionUnit:
        // A unit code without a factor leaves the field as it was.
        if (const auto factor = UnitFactor(whole())) {
            record.resolutionUnit = *factor;
        }
        break;
    case kTagFocalPlaneResolutionUnit:
        if (const auto factor = UnitFactor(whole())) {
            record.focalPlaneUnit = *factor;
        }
        break;
    // Stored unchecked; RecordFiller::LeaveDirectory tests the pair against the block once the
    // directory ends.
    case kTagThumbnailOffset: thumbnail.offset = whole(); break;
    case kTagThumbnailLength: thumbnail.length = whole(); break;
    case kTagExposureTime: record.exposureTime = number(); break;
    case kTagFNumber: record.fNumber = number(); break;
    case kTagExposureProgram: record.exposureProgram = whole(); break;
    case kTagIsoSpeedRatings: {
        const std::int32_t iso = whole();
        // A stored 2 becomes 400, while 100 stays 100. Multiplying as unsigned avoids signed
        // overflow for large negative values.
        record.isoSpeed =
            iso < 50 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(iso) * 200u) : iso;
        break;
    }
    case kTagCompressedBitsPerPixel: record.compressedBitsPerPixel = whole(); break;
    case kTagShutterSpeedValue:
        // The value v means 1/2^v seconds, so 7 gives 1/128. A nonzero ExposureTime wins in either
        // order: met earlier it blocks this branch, met later it overwrites the result.
        if (record.exposureTime == 0) {
            record.exposureTime = static_cast<float>(1.0 / PowerOfTwo(ConvertValue(value, format)));
        }
        break;
    case kTagApertureValue:
    case kTagMaxApertureValue:
        // An aperture value of 4 gives 2^(4/2), or f/4. Between these two tags, the first to give
        // a nonzero number is kept, and FNumber overrides both.
        if (record.fNumber == 0) {
            record.fNumber = static_cast<float>(FNumberOfAperture(ConvertValue(value, format)));
        }
        break;
    case kTagBrightnessValue: record.brightness = number(); break;
    case kTagExposureBiasValue: record.exposureBias = number(); break;
    case kTagSubjectDistance: record.subjectDistance = number(); break;
    case kTagMeteringMode: record.meteringMode = whole(); break;
    case kTagLightSource: record.lightSource = whole(); break;
    case kTagFlash: record.flashFired = (whole() & 7) != 0 ? 1 : 0; break;
    case kTagFocalLength: record.focalLength = number(); break;
    case kTagUserComment: StoreUserComment(value, byteCount, record); break;
    // Taking the maximum makes the order of the two tags irrelevant, and portrait pictures give
    // the same result as landscape ones.
    case kTagPixelXDimension:
    case kTagPixelYDimension: m_nLargestDim = std::max(m_nLargestDim, whole()); break;
    case kTagFocalPlaneXResolution: record.focalPlaneXRes = number(); break;
    case kTagFocalPlaneYResolution: record.focalPlaneYRes = number(); break;
    default: break;
    }
}

// The trailing spaces of the value are cleared in the block itself. A value
// that begins with "ASCII" gives the text that starts at the first of its
// bytes 5 to 9 that is neither zero nor a space (none: the comment stays as it
// is); any other value gives the text from its first byte.
void CExifReader::StoreUserComment(ByteView value, std::uint64_t byteCount, ExifRecord& record) {
    // The test runs before the decrement, so a byteCount of 0 skips the loop and index 0 is still
    // visited. A position outside the view gives no byte, which differs from a space and ends the
    // loop.
    for (std::uint64_t index = byteCount; index-- > 0;) {
        if (value.U8(index) != ' ') {
            break;
        }
        value.Write8(index, 0);
    }

    if (!value.StartsWith("ASCII")) {
        CopyText(value, record.comment, kUserCommentLimit);
        return;
    }
    // In "ASCII", three zero bytes and "Sunset", bytes 5 to 7 are passed over and the text starts
    // at byte 8.
    for (std::uint64_t index = 5; index < 10; ++index) {
        const auto byte = value.U8(index);
        // The view ended before any text began.
        if (!byte) {
            return;
        }
        if (*byte != 0 && *byte != ' ') {
            CopyText(value.From(index), record.comment, kUserCommentLimit);
            return;
        }
    }
}

}  // namespace tolvane
