#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "dry_run_lines.h"
#include "process.h"
#include "support/container_writer.h"
#include "support/photo_writer.h"
#include "support/temp_tree.h"
#include "support/tool_path.h"

namespace tolvane {
namespace {

using test::ToolPath;

using namespace photo_fixture;
using test::FileLines;
using test::RunProcess;
using test::TempTree;

const std::string kCli = TOLVANE_CLI_PATH;

// The files' last-write time, 2023-08-15 14:30:05 in the tests' time zone,
// far from every EXIF date below.
constexpr std::time_t kWritten = 1692102605;
constexpr const char* kFileName = "20230815_143005001";

std::string Content(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string DryRun(const std::vector<std::string>& options, const std::string& src,
                   std::map<std::string, std::string>& lines) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--dry-run", "--verbose", src});
    const auto result = RunProcess(kCli, args);
    lines = FileLines(result.out, src);
    return result.status == 0 ? "" : result.err;
}

// One file of each family, some under a name of another format or in
// another letter case, all written an hour apart from any EXIF date.
void WritePhotos(const TempTree& tree) {
    const auto file = [&](const std::string& name, const Bytes& bytes) {
        tree.File("src/" + name, Content(bytes), kWritten);
    };
    file("a.heic", HeifFile(DatedTiff("2021:07:04 09:05:33")));
    file("b.NEF", DatedJpeg("2021:07:04 09:05:34"));
    file("c.Cr3", Cr3File("2021:07:04 09:05:35"));
    file("d.png", PngFile(DatedTiff("2021:07:04 09:05:36"), PngExif::CompressedProfile, true));
    file("e.webp", WebpFile(DatedTiff("2021:07:04 09:05:37")));
    file("f.TIFF", DatedTiff("2021:07:04 09:05:38", fixture::Order::Big));
    file("g.jpg", DatedJpeg("2021:07:04 09:05:39"));
    file("h.heic", media_fixture::IsoFile(media_fixture::Movie(
                       {media_fixture::MovieHeader(0, media_fixture::Since1904(1500000000))})));
    file("i.webm", media_fixture::MatroskaFile(media_fixture::Since2001Nanoseconds(1500000000),
                                               false, "webm"));
    file("j.raf", RafFile(DatedJpeg("2021:07:04 09:05:40")));
    file("k.arw", WithMagic(DatedTiff("2021:07:04 09:05:41"), 42));
    file("l.avif",
         HeifFile(DatedTiff("2021:07:04 09:05:42"), {.brand = "avif", .metaAfterMdat = true}));
}

// Without the option nothing changes: the new formats are not collected,
// and a PNG keeps its last-write time even when it stores an EXIF date.
TEST(MoreFormats, OffByDefault) {
    TempTree tree;
    WritePhotos(tree);
    const std::string src = tree.Folder("src");
    std::map<std::string, std::string> lines;
    ASSERT_EQ(DryRun({"--video"}, src, lines), "");
    EXPECT_EQ(lines,
              (std::map<std::string, std::string>{{"d.png", std::string(kFileName) + ".png\tfile"},
                                                  {"g.jpg", "20210704_090539001.jpg\texif"}}));
}

// With it, every family is collected and named by its EXIF date, the format
// told from the content; a .heic that is a video has no EXIF date, and
// WebM videos come with --video.
TEST(MoreFormats, EveryFamilyNamedByItsExifDate) {
    TempTree tree;
    WritePhotos(tree);
    const std::string src = tree.Folder("src");
    std::map<std::string, std::string> lines;
    ASSERT_EQ(DryRun({"--more-formats"}, src, lines), "");
    const std::map<std::string, std::string> photos = {
        {"a.heic", "20210704_090533001.heic\texif"},
        {"b.NEF", "20210704_090534001.NEF\texif"},
        {"c.Cr3", "20210704_090535001.Cr3\texif"},
        {"d.png", "20210704_090536001.png\texif"},
        {"e.webp", "20210704_090537001.webp\texif"},
        {"f.TIFF", "20210704_090538001.TIFF\texif"},
        {"g.jpg", "20210704_090539001.jpg\texif"},
        {"h.heic", std::string(kFileName) + ".heic\tfile"},
        {"j.raf", "20210704_090540001.raf\texif"},
        {"k.arw", "20210704_090541001.arw\texif"},
        {"l.avif", "20210704_090542001.avif\texif"}};
    EXPECT_EQ(lines, photos);

    ASSERT_EQ(DryRun({"--more-formats", "--video", "--video-time", "media"}, src, lines), "");
    std::map<std::string, std::string> withVideo = photos;
    withVideo["i.webm"] = "VID_20170714_044000001.webm\tmedia";
    EXPECT_EQ(lines, withVideo);
}

// The real run renames by the same names, and its undo gives the old ones back.
TEST(MoreFormats, RunAndUndo) {
    TempTree tree;
    tree.File("src/a.HEIC", Content(HeifFile(DatedTiff("2021:07:04 09:05:33"))), kWritten);
    const std::string src = tree.Folder("src");
    const auto run = RunProcess(kCli, {"--more-formats", src});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(access((src + "/20210704_090533001.HEIC").c_str(), F_OK), 0);
    const auto undo = RunProcess(kCli, {"--undo"});
    ASSERT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(access((src + "/a.HEIC").c_str(), F_OK), 0);
}

struct ToolFile {
    const char* name;
    std::vector<std::string> command;  // the tool first; IN and OUT stand for the paths
};

// Files that Debian's tools write from a small picture of ImageMagick's, with
// the EXIF date written by exiftool and read back by it as the oracle. A
// file whose tool is not installed is left out, and the test then says so
// as skipped (scripts/install-deps.sh installs them all).
TEST(MoreFormats, FilesWrittenByDebiansTools) {
    const std::string exiftool = ToolPath("exiftool");
    const std::string convert = ToolPath("convert");
    if (exiftool.empty() || convert.empty()) GTEST_SKIP() << "exiftool or convert is not installed";
    TempTree tree;
    const std::string work = tree.Folder("work");
    const std::string src = tree.Folder("src");
    const std::string picture = work + "/picture.png";
    ASSERT_EQ(
        RunProcess(convert, {"-size", "64x48", "gradient:red-blue", "PNG24:" + picture}).status, 0);
    const ToolFile files[] = {
        {"photo.heic", {"heif-enc", "-q", "50", "-o", "OUT", "IN"}},
        {"photo.avif", {"heif-enc", "-A", "-o", "OUT", "IN"}},
        {"photo.webp", {"cwebp", "-quiet", "IN", "-o", "OUT"}},
        {"photo.png", {"convert", "IN", "OUT"}},
        {"photo.tif", {"convert", "IN", "OUT"}},
        {"big-endian.tiff", {"convert", "IN", "-endian", "MSB", "OUT"}},
    };
    std::map<std::string, std::string> expected;
    std::string missing;
    for (const ToolFile& file : files) {
        const std::string tool = ToolPath(file.command[0]);
        if (tool.empty()) {
            missing += " " + file.command[0];
            continue;
        }
        const std::string out = src + "/" + file.name;
        std::vector<std::string> args;
        for (std::size_t i = 1; i < file.command.size(); ++i)
            args.push_back(file.command[i] == "IN"    ? picture
                           : file.command[i] == "OUT" ? out
                                                      : file.command[i]);
        const auto made = RunProcess(tool, args);
        ASSERT_EQ(made.status, 0) << file.name << ": " << made.err;
        const auto dated = RunProcess(
            exiftool, {"-q", "-overwrite_original", "-DateTimeOriginal=2019:06:30 12:34:56", out});
        ASSERT_EQ(dated.status, 0) << file.name << ": " << dated.err;
        const auto oracle = RunProcess(exiftool, {"-s3", "-EXIF:DateTimeOriginal", out});
        ASSERT_EQ(oracle.status, 0) << file.name << ": " << oracle.err;
        TempTree::SetMtime(out, kWritten);
        std::string moment;
        for (const char c : oracle.out.substr(0, oracle.out.find('\n'))) {
            if (c != ':') moment += c == ' ' ? '_' : c;
        }
        ASSERT_EQ(moment.size(), 15u) << file.name << ": exiftool reads " << oracle.out;
        const std::string name = file.name;
        expected[name] = moment + "001" + name.substr(name.find('.')) + "\texif";
    }
    std::map<std::string, std::string> lines;
    ASSERT_EQ(DryRun({"--more-formats"}, src, lines), "");
    EXPECT_EQ(lines, expected);
    if (!missing.empty()) GTEST_SKIP() << "files of tools not installed left out:" << missing;
}

// Kept together, a raw file and a video are copied with the JPEG of their
// stem although the run collects neither format, and the dry run lists
// them under the JPEG's moment. A JPEG whose raw is a link that cannot come
// with it is copied on its own, which the summary says.
TEST(MoreFormats, KeptTogetherCopiesThePairWithoutMoreFormats) {
    TempTree tree;
    const std::string src = tree.Path("src");
    tree.File("src/IMG_0001.CR2", "raw", kWritten);
    tree.File("src/IMG_0001.JPG", Content(DatedJpeg("2021:07:04 09:05:33")), kWritten);
    tree.File("src/IMG_0001.MOV", "video", kWritten);
    tree.File("src/IMG_0002.JPG", Content(DatedJpeg("2021:07:04 09:05:34")), kWritten);
    tree.File("elsewhere.CR2", "raw elsewhere", kWritten);
    ASSERT_EQ(symlink(tree.Path("elsewhere.CR2").c_str(), tree.Path("src/IMG_0002.CR2").c_str()),
              0);
    const std::string save = tree.Folder("save");
    std::map<std::string, std::string> lines;
    ASSERT_EQ(DryRun({"--keep-together", "--save", save}, src, lines), "");
    const std::map<std::string, std::string> expected = {
        {"IMG_0001.CR2", save + "/20210704_090533001.CR2\texif"},
        {"IMG_0001.JPG", save + "/20210704_090533001.JPG\texif"},
        {"IMG_0001.MOV", save + "/20210704_090533001.MOV\texif"},
        {"IMG_0002.JPG", save + "/20210704_090534001.JPG\texif"},
    };
    EXPECT_EQ(lines, expected);
    const auto run = RunProcess(kCli, {"--keep-together", "--save", save, src});
    ASSERT_EQ(run.status, 0) << run.err;
    // The files below the tree, the link told as the file it leads to.
    EXPECT_EQ(tree.Files(),
              (std::set<std::string>{
                  "elsewhere.CR2", "src/IMG_0001.CR2", "src/IMG_0001.JPG", "src/IMG_0001.MOV",
                  "src/IMG_0002.JPG", "save/20210704_090533001.CR2", "save/20210704_090533001.JPG",
                  "save/20210704_090533001.MOV", "save/20210704_090534001.JPG"}));
    EXPECT_TRUE(std::filesystem::is_symlink(tree.Path("src/IMG_0002.CR2")));
    EXPECT_NE(run.out.find("1个文件的同名相片或视频是链接，不能一起复制，已单独复制"),
              std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace tolvane
