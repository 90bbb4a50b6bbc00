// Writes a small seed corpus of JPEG files for fuzz_jpeg_sections into the
// folder given as the only argument.

#include <cstdio>
#include <string>

#include "exif/exif_tags.h"
#include "support/jpeg_file.h"

using namespace tolvane;
using namespace tolvane::fixture;

namespace {

// Fills a block with four directories joined in two ways: pointers lead from directory 0 to the
// EXIF directory and on to the interoperability one, while a link chains directory 0 to the
// thumbnail's. The directories are added first because the pointers and links need their indexes.
ExifBlock FullBlock(Order order) {
    ExifBlock block(order);
    const int exif = block.AddDirectory();
    const int interop = block.AddDirectory();
    const int thumbnailDirectory = block.AddDirectory();
    // The smallest stand-alone thumbnail: just a start-of-image and an end-of-image marker, four
    // bytes in all.
    const int thumbnail = block.AddData({0xFF, 0xD8, 0xFF, 0xD9});
    block.Ascii(0, kTagMake, "Maker")
        .Ascii(0, kTagModel, "Model 1")
        .Short(0, kTagOrientation, 6)
        .Rational(0, kTagXResolution, 72, 1)
        .Rational(0, kTagYResolution, 72, 1)
        .Short(0, kTagResolutionUnit, 2)
        .Pointer(0, kTagExifPointer, exif)
        .Link(0, thumbnailDirectory);
    // The comment is built with an explicit length of 15, 8 bytes of character code and 7 of text,
    // as its zero bytes would otherwise end the string after "ASCII".
    block.Rational(exif, kTagExposureTime, 1, 125)
        .Rational(exif, kTagFNumber, 28, 10)
        .Short(exif, kTagExposureProgram, 2)
        .Short(exif, kTagIsoSpeedRatings, 200)
        .Undefined(exif, kTagExifVersion, BytesOf("0230"))
        .Ascii(exif, kTagDateTimeOriginal, "2013:09:19 20:05:41")
        .Rational(exif, kTagCompressedBitsPerPixel, 4, 1)
        .Rational(exif, kTagShutterSpeedValue, 7, 1, 10)
        .Rational(exif, kTagApertureValue, 3, 1)
        .Rational(exif, kTagBrightnessValue, -1, 2, 10)
        .Rational(exif, kTagExposureBiasValue, 0, 1, 10)
        .Rational(exif, kTagMaxApertureValue, 3, 1)
        .Rational(exif, kTagSubjectDistance, 5, 2)
        .Short(exif, kTagMeteringMode, 5)
        .Short(exif, kTagLightSource, 0)
        .Short(exif, kTagFlash, 25)
        .Rational(exif, kTagFocalLength, 50, 1)
        .Undefined(exif, kTagUserComment, BytesOf(std::string("ASCII\0\0\0Seed   ", 15)))
        .Long(exif, kTagPixelXDimension, 2048)
        .Long(exif, kTagPixelYDimension, 1536)
        .Pointer(exif, kTagInteroperabilityPointer, interop)
        .Rational(exif, kTagFocalPlaneXResolution, 8192, 1)
        .Rational(exif, kTagFocalPlaneYResolution, 8192, 1)
        .Short(exif, kTagFocalPlaneResolutionUnit, 2);
    block.Ascii(interop, 0x0001, "R98");
    // The length must match the thumbnail data added above; change both together.
    block.DataPointer(thumbnailDirectory, kTagThumbnailOffset, thumbnail)
        .Long(thumbnailDirectory, kTagThumbnailLength, 4);
    return block;
}

// Makes a cycle: directory 0 points to sub as its EXIF directory, and sub links back to directory
// 0. A reader that follows both without a limit would never finish.
ExifBlock LoopingBlock() {
    ExifBlock block(Order::Big);
    const int sub = block.AddDirectory();
    block.Pointer(0, kTagExifPointer, sub).Link(sub, 0);
    // Eight bytes are more than the four an entry can hold itself, so the value is stored apart
    // and the entry refers to it.
    block.Entry(sub, kTagSubjectDistance, 12, 1, block.U64(0x4010000000000000ull));
    return block;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const auto write = [&](const char* name, const JpegFile& file) {
        JpegFile::WriteFile(folder + "/" + name, file.bytes());
    };
    // Returns the file by value, so every call begins a new one and the chained calls below never
    // share segments.
    const auto start = [] { return JpegFile().StartOfImage(); };

    write("minimal.jpg", start().QuantizationTable().Frame(0xC0, 8, 8, 1).StartOfScan());
    // The names follow the TIFF byte-order marks, II for little-endian and MM for big-endian. This
    // file also has an APP0 segment before the EXIF one.
    write("exif_ii.jpg",
          start().App0().Exif(FullBlock(Order::Little)).Frame(0xC2, 1536, 2048, 3).StartOfScan());
    write("exif_mm.jpg", start().Exif(FullBlock(Order::Big)).Comment("after\r\n").StartOfScan());
    // 0xE1 is the marker EXIF segments use too, so only the content shows that this one is not
    // EXIF.
    write("comments.jpg", start()
                              .Comment("first\r\nline\t\x01")
                              .Comment("second")
                              .Segment(0xE1, BytesOf("XMP"))
                              .StartOfScan());
    // JPEG lets extra 0xFF bytes precede a marker, and this file has a run of them. It ends
    // without any scan.
    write("padding.jpg",
          start().Raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}).QuantizationTable().EndOfImage());
    write("looping.jpg", start().Exif(LoopingBlock()).StartOfScan());
    return 0;
}
