/*
 * Names the directory tag numbers that the record reader and the text collectors compare entries
 * with. The enum is unscoped on a 16-bit base, so its names serve directly as case labels and
 * table values.
 */
#pragma once

#include <cstdint>

namespace tolvane {

// The directory tags the readers act on; every other tag is skipped.
enum ExifTag : std::uint16_t {
    kTagMake = 0x010F,
    kTagModel = 0x0110,
    kTagOrientation = 0x0112,
    kTagXResolution = 0x011A,
    kTagYResolution = 0x011B,
    // A unit code, not a factor; HandleTag converts it through UnitFactor.
    kTagResolutionUnit = 0x0128,
    // Counts from the byte order mark, like the block's other offsets.
    kTagThumbnailOffset = 0x0201,  // JPEGInterchangeFormat
    kTagThumbnailLength = 0x0202,  // JPEGInterchangeFormatLength
    kTagExposureTime = 0x829A,
    kTagFNumber = 0x829D,
    // Leads to another directory; HandleTag has no case for it.
    kTagExifPointer = 0x8769,
    kTagExposureProgram = 0x8822,
    kTagIsoSpeedRatings = 0x8827,
    kTagExifVersion = 0x9000,
    kTagDateTimeOriginal = 0x9003,
    kTagOffsetTimeOriginal = 0x9011,  // "+02:00"
    kTagCompressedBitsPerPixel = 0x9102,
    kTagShutterSpeedValue = 0x9201,
    kTagApertureValue = 0x9202,
    kTagBrightnessValue = 0x9203,
    kTagExposureBiasValue = 0x9204,
    kTagMaxApertureValue = 0x9205,
    kTagSubjectDistance = 0x9206,
    kTagMeteringMode = 0x9207,
    kTagLightSource = 0x9208,
    kTagFlash = 0x9209,
    kTagFocalLength = 0x920A,
    kTagUserComment = 0x9286,
    kTagSubSecTimeOriginal = 0x9291,  // "123"
    // The larger of the two dimensions goes into the sensor width.
    kTagPixelXDimension = 0xA002,
    kTagPixelYDimension = 0xA003,
    kTagInteroperabilityPointer = 0xA005,
    kTagFocalPlaneXResolution = 0xA20E,
    kTagFocalPlaneYResolution = 0xA20F,
    kTagFocalPlaneResolutionUnit = 0xA210,
};

}  // namespace tolvane
