#pragma once

#include <cstdint>

namespace tolvane {

// The camera record one JPEG file's reader fills. Texts are 8-bit and
// zero-terminated, copied as the file holds them; every text field is at
// least one byte longer than the longest copy into it, so a record that was
// zero-filled when it was made keeps every text terminated. Whoever creates a
// record zero-fills it (ExifRecord record{}).
struct ExifRecord {
    char exifVersion[5];       // ExifVersion, at most 4 characters
    char cameraMake[32];       // Make, at most 31
    char cameraModel[40];      // Model, at most 39
    char shotDateTime[20];     // DateTimeOriginal, "YYYY:MM:DD hh:mm:ss"
    std::int32_t height;       // pixels, from the start-of-frame segment
    std::int32_t width;        // pixels, from the start-of-frame segment
    std::int32_t orientation;  // 1 to 8; 0 when the stored value is outside
    std::int32_t isColor;      // 1 when the frame has three components
    std::int32_t process;      // the start-of-frame marker code
    std::int32_t flashFired;   // 1 when any of Flash's three lowest bits is set
    float focalLength;
    float exposureTime;  // seconds; ExposureTime, else ShutterSpeedValue
    float fNumber;       // FNumber, else ApertureValue or MaxApertureValue
    float subjectDistance;
    float sensorWidth;  // inches, worked out after the walk
    float exposureBias;
    std::int32_t lightSource;
    std::int32_t meteringMode;
    std::int32_t exposureProgram;
    std::int32_t isoSpeed;  // values below 50 are stored times 200
    std::int32_t compressedBitsPerPixel;
    float focalPlaneXRes;  // pixels per focal-plane unit
    float focalPlaneYRes;
    float focalPlaneUnit;  // inches per focal-plane unit
    float xResolution;     // pixels per resolution unit
    float yResolution;
    float resolutionUnit;  // inches per resolution unit
    float brightness;
    char comment[1000];             // UserComment (at most 199) or the JPEG comment (at most 998)
    const std::uint8_t* thumbnail;  // inside the reader's kept APP1 segment; null when none
    std::uint32_t thumbnailSize;    // 0 when none
    bool hasExif;                   // the last Exif segment parsed successfully
};

}  // namespace tolvane
