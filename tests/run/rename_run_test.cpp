#include "run/rename_run.h"
#include "platform/path_parts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <future>

#include "dated_photo.h"
#include "platform/file_ops.h"
#include "recording_host.h"
#include "run/texts/run_texts.h"
#include "support/container_writer.h"
#include "support/fd_limit.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::RecordingHost;
using test::TempTree;

void MakePhotos(TempTree& tree, int count) {
    for (int i = 0; i < count; ++i)
        tree.File("src/p" + std::to_string(i) + ".jpg", std::to_string(i));
}

RunSettings InPlace(const TempTree& tree, int mode = 3) {
    RunSettings settings;
    settings.sourceDir = tree.Path("src");
    settings.prefix = "P";
    settings.mode = static_cast<NamingMode>(mode);
    settings.sequence = 1;
    return settings;
}

struct ProgressCase {
    int files;
    std::uint32_t step;  // the bar moves by this many files at a time
};

class Progress : public testing::TestWithParam<ProgressCase> {};

// After each file the bar shows the largest multiple of the step not past
// the count of done files, never more than the range; at the end it is full.
TEST_P(Progress, AdvancesByTheStepAndEndsFull) {
    const ProgressCase& c = GetParam();
    const auto n = static_cast<std::uint32_t>(c.files);
    TempTree tree;
    MakePhotos(tree, c.files);
    RecordingHost host;
    CancelEvent cancel;
    CFileList list;
    const RunResult result = RunRename(InPlace(tree), cancel, list, host);
    ASSERT_EQ(result.end, RunEnd::Completed);
    ASSERT_EQ(host.positions.size(), n);
    std::uint32_t moves = 0;
    for (std::uint32_t done = 1; done <= n; ++done) {
        const std::uint32_t expected = std::min(done / c.step * c.step, n);
        ASSERT_EQ(host.positions[done - 1], expected) << "after file " << done;
        if (done % c.step == 0) ++moves;
    }
    EXPECT_EQ(host.range, n);
    EXPECT_EQ(host.pos, n);
    // One call at the start, one for each move, one to fill the bar.
    EXPECT_EQ(host.progressCalls, static_cast<int>(moves) + 2);
}

INSTANTIATE_TEST_SUITE_P(
    FileCounts, Progress,
    testing::Values(ProgressCase{1, 1}, ProgressCase{5, 5},
                    // the rule's step of 0 for 10 files becomes 1: one file at a time
                    ProgressCase{10, 1}, ProgressCase{99, 9}, ProgressCase{100, 1},
                    ProgressCase{123, 4},
                    // 199 files move by 10: the bar stands at 190 until it is filled
                    ProgressCase{199, 10}, ProgressCase{1000, 10}),
    [](const testing::TestParamInfo<ProgressCase>& info) {
        return std::to_string(info.param.files) + "Files";
    });

// The cancel event is the caller's: a stop asked for before the run began
// (Ctrl+C while the run was being set up) is not dropped, but asked about
// before the first file; declined, it is asked once and the run goes on.
TEST(RenameRun, AStopAskedBeforeTheRunIsAskedAtItsFirstFile) {
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        TempTree tree;
        MakePhotos(tree, 3);
        RecordingHost host;
        host.stopAnswer = stop;
        CancelEvent cancel;
        cancel.Set();
        CFileList list;
        const RunResult result = RunRename(InPlace(tree), cancel, list, host);
        EXPECT_EQ(host.questions.size(), 1u);
        EXPECT_EQ(result.end, stop ? RunEnd::Stopped : RunEnd::Completed);
        EXPECT_EQ(result.doneCount, stop ? 0u : 3u);
    }
}

TEST(RenameRun, WholeRunRenamesEveryFileAndReportsInOrder) {
    TempTree tree;
    MakePhotos(tree, 3);
    RecordingHost host;
    CancelEvent cancel;
    CFileList list;
    const RunResult result = RunRename(InPlace(tree), cancel, list, host);
    EXPECT_EQ(result.end, RunEnd::Completed);
    EXPECT_EQ(result.doneCount, 3u);
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(tree.Files(),
              (std::set<std::string>{"src/P_01.jpg", "src/P_02.jpg", "src/P_03.jpg"}));
    EXPECT_EQ(host.calls, std::vector<std::string>{"ended"});
    EXPECT_EQ(host.summary,
              "共3个相片、图片或视频文件完成\"前缀+序号\"方式重命名\r\n\r\n"
              "详细重命名结果请查看目录:\"" +
                  tree.Path("src") + "\"");
    EXPECT_EQ(host.startNumber, "4");
    EXPECT_EQ(list.GetSize(), 3u);
}

TEST(RenameRun, StopConfirmedAfterSevenOfTwentyOne) {
    TempTree tree;
    MakePhotos(tree, 21);
    RecordingHost host;
    CancelEvent cancel;
    host.onFileDone = [&](std::size_t done) {
        if (done == 7) cancel.Set();
    };
    CFileList list;
    const RunResult result = RunRename(InPlace(tree), cancel, list, host);
    EXPECT_EQ(result.end, RunEnd::Stopped);
    EXPECT_EQ(result.doneCount, 7u);
    EXPECT_EQ(host.questions, std::vector<std::string>{std::string(kStopQuestion)});
    EXPECT_EQ(host.pos, 21u);
    EXPECT_EQ(host.startNumber, "8");
    EXPECT_NE(host.summary.find("共7个"), std::string::npos);
    EXPECT_FALSE(cancel.IsSet());
    const auto files = tree.Files();
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const std::string& f) { return f.rfind("src/P_", 0) == 0; }),
              7);
}

TEST(RenameRun, CancelAnswerGoesOnWithTheSameFile) {
    TempTree tree;
    MakePhotos(tree, 21);
    RecordingHost host;
    host.stopAnswer = false;
    CancelEvent cancel;
    host.onFileDone = [&](std::size_t done) {
        if (done == 7) cancel.Set();
    };
    CFileList list;
    const RunResult result = RunRename(InPlace(tree), cancel, list, host);
    EXPECT_EQ(result.end, RunEnd::Completed);
    EXPECT_EQ(host.questions.size(), 1u);
    ASSERT_EQ(host.done.size(), 21u);
    EXPECT_EQ(host.done[7].first, list.GetAt(7));
    EXPECT_EQ(host.done[7].second, tree.Path("src/P_08.jpg"));
    EXPECT_EQ(host.startNumber, "22");
}

TEST(RenameRun, FailureAtTheThirdFileEndsTheRun) {
    TempTree tree;
    MakePhotos(tree, 5);
    RecordingHost host;
    CancelEvent cancel;
    CFileList list;
    host.onFileDone = [&](std::size_t done) {
        if (done == 2) std::filesystem::remove(list.GetAt(2));
    };
    const RunResult result = RunRename(InPlace(tree), cancel, list, host);
    EXPECT_EQ(result.end, RunEnd::Failed);
    EXPECT_EQ(result.doneCount, 2u);
    EXPECT_EQ(host.boxes, std::vector<std::string>{std::string(kFailureText)});
    EXPECT_EQ(host.failedPath, list.GetAt(2));
    EXPECT_FALSE(host.failureReason.empty());
    EXPECT_NE(host.summary.find("共2个"), std::string::npos);
    EXPECT_EQ(host.pos, 5u);
    // The third file's name, P_03, was worked out before the file vanished:
    // its act failed, and a failed act uses up the number it tried.
    EXPECT_EQ(host.startNumber, "4");
}

TEST(RenameRun, NothingFound) {
    TempTree tree;
    tree.File("src/notes.txt");
    tree.Folder("save");
    RecordingHost host;
    host.pos = 42;
    CancelEvent cancel;
    CFileList list;
    RunSettings settings = InPlace(tree);
    settings.saveDir = tree.Path("save");
    settings.sequence = 9;
    const RunResult result = RunRename(settings, cancel, list, host);
    EXPECT_EQ(result.end, RunEnd::NothingFound);
    EXPECT_EQ(host.boxes, std::vector<std::string>{std::string(kNoFilesText)});
    EXPECT_EQ(host.range, 0u);
    EXPECT_EQ(host.pos, 42u);
    EXPECT_EQ(host.summary,
              "共0个相片、图片或视频文件完成\"前缀+序号\"方式重命名\r\n\r\n"
              "详细重命名结果请查看目录:\"" +
                  tree.Path("save") + "\"");
    EXPECT_EQ(host.startNumber, "9");
    EXPECT_EQ(host.report->TargetFolder(), tree.Path("save"));
}

TEST(RenameRun, SaveFolderRunCopiesNamesItAndOpensIt) {
    TempTree tree;
    MakePhotos(tree, 2);
    tree.Folder("save");
    RecordingHost host;
    CancelEvent cancel;
    CFileList list;
    RunSettings settings = InPlace(tree, 1);
    settings.saveDir = tree.Path("save");
    ASSERT_EQ(RunRename(settings, cancel, list, host).end, RunEnd::Completed);
    EXPECT_EQ(tree.Files(),
              (std::set<std::string>{"src/p0.jpg", "src/p1.jpg", "save/20230815_143005001.jpg",
                                     "save/20230815_143005002.jpg"}));
    EXPECT_NE(host.summary.find("\"按拍摄时间\""), std::string::npos);
    EXPECT_NE(host.summary.find(tree.Path("save")), std::string::npos);
    EXPECT_EQ(host.report->TargetFolder(), tree.Path("save"));
    EXPECT_EQ(host.startNumber, "1");
}

// Copying in shot order, the files of every folder go to the save folder
// as one: files shot in the same second take their counters in the order
// of their names, whichever folder they come from.
TEST(RenameRun, ShotOrderTiesAcrossFoldersGoByName) {
    TempTree tree;
    tree.File("src/a/z.png", "z");
    tree.File("src/b/m.png", "m");
    tree.File("src/c/a.png", "a");
    tree.Folder("save");
    RunSettings settings = InPlace(tree, 1);
    settings.saveDir = tree.Path("save");
    settings.shotOrder = true;
    RecordingHost host;
    CancelEvent cancel;
    CFileList list;
    ASSERT_EQ(RunRename(settings, cancel, list, host).end, RunEnd::Completed);
    EXPECT_EQ(host.done,
              (std::vector<std::pair<std::string, std::string>>{
                  {tree.Path("src/c/a.png"), tree.Path("save/20230815_143005001.png")},
                  {tree.Path("src/b/m.png"), tree.Path("save/20230815_143005002.png")},
                  {tree.Path("src/a/z.png"), tree.Path("save/20230815_143005003.png")}}));
}

// A save folder below the source: each run copies the originals only,
// never the copies of an earlier run.
TEST(RenameRun, SaveFolderBelowTheSourceIsNotCopiedAgain) {
    TempTree tree;
    MakePhotos(tree, 1);
    RunSettings settings = InPlace(tree, 1);
    settings.saveDir = tree.Path("src/save");
    tree.Folder("src/save");
    for (int run = 1; run <= 3; ++run) {
        RecordingHost host;
        CancelEvent cancel;
        CFileList list;
        ASSERT_EQ(RunRename(settings, cancel, list, host).end, RunEnd::Completed);
        EXPECT_EQ(host.done.size(), 1u) << "run " << run;
    }
    EXPECT_EQ(tree.Files(), (std::set<std::string>{"src/p0.jpg", "src/save/20230815_143005001.jpg",
                                                   "src/save/20230815_143005002.jpg",
                                                   "src/save/20230815_143005003.jpg"}));
}

// A folder swapped for a link to a folder outside the source after the
// collection, before the acts, is not gone through: its file fails the run,
// nothing outside changes, and nothing of it is copied.
TEST(RenameRun, FolderSwappedForALinkOutAfterCollectionIsNotGoneThrough) {
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "in place");
        TempTree tree;
        tree.File("src/a/x.jpg", "mine");
        tree.File("outside/x.jpg", "theirs", 1000000000);
        RunSettings settings = InPlace(tree, 1);
        if (copy) settings.saveDir = tree.Folder("save");
        RecordingHost host;
        host.onCollected = [&tree] {
            ASSERT_EQ(rename(tree.Path("src/a").c_str(), tree.Path("src/a.real").c_str()), 0);
            ASSERT_EQ(symlink("../outside", tree.Path("src/a").c_str()), 0);
        };
        CancelEvent cancel;
        CFileList list;
        const RunResult result = RunRename(settings, cancel, list, host);
        EXPECT_EQ(result.end, RunEnd::Failed);
        EXPECT_EQ(result.doneCount, 0u);
        EXPECT_EQ(host.failedPath, tree.Path("src/a/x.jpg"));
        EXPECT_EQ(tree.Files(), (std::set<std::string>{"src/a.real/x.jpg", "outside/x.jpg"}));
        EXPECT_EQ(TempTree::Read(tree.Path("outside/x.jpg")), "theirs");
        struct stat outside;
        ASSERT_EQ(stat(tree.Path("outside/x.jpg").c_str(), &outside), 0);
        EXPECT_EQ(outside.st_mtim.tv_sec, 1000000000);
    }
}

// After the summary the run tells what the collection left out: links, and
// folders it could not read with their reasons. The run itself goes on.
TEST(RenameRun, LeftOutLinksAndFoldersAreReportedAfterTheSummary) {
    TempTree tree;
    MakePhotos(tree, 1);
    tree.File("src/deep/d/d/d/d/d/d/d/d/p.jpg");
    ASSERT_EQ(symlink("p0.jpg", tree.Path("src/link.jpg").c_str()), 0);
    RecordingHost host;
    CancelEvent cancel;
    CFileList list;
    RunResult result;
    {
        const test::FdLimit limit(4);
        result = RunRename(InPlace(tree), cancel, list, host);
    }
    EXPECT_EQ(result.end, RunEnd::Completed);
    EXPECT_EQ(result.linksLeftOut, 1u);
    EXPECT_EQ(result.unreadableFolders, 1u);
    EXPECT_EQ(host.linksLeftOut, 1u);
    ASSERT_EQ(host.unreadable.size(), 1u);
    EXPECT_EQ(host.unreadable[0].error, Error::System(EMFILE));
    EXPECT_EQ(host.calls, std::vector<std::string>{"ended"});
    EXPECT_TRUE(PathExists(tree.Path("src/link.jpg")));
    EXPECT_TRUE(PathExists(tree.Path("src/P_01.jpg")));
}

TEST(RenameRun, VideosOnlyWhenAsked) {
    TempTree tree;
    tree.File("src/clip.mp4");
    tree.File("src/p.png");
    for (const bool video : {false, true}) {
        RecordingHost host;
        CancelEvent cancel;
        CFileList list;
        RunSettings settings = InPlace(tree, 1);
        settings.renameVideo = video;
        settings.dryRun = true;
        RunRename(settings, cancel, list, host);
        EXPECT_EQ(host.done.size(), video ? 2u : 1u);
    }
}

// The run names a video by its container's time only when asked, and tells
// the host where each file's moment came from.
TEST(VideoTimeRun, HostLearnsEachMomentsSource) {
    using namespace media_fixture;
    for (const VideoTime videoTime : {VideoTime::File, VideoTime::Media}) {
        TempTree tree;
        const Bytes movie = IsoFile(Movie({MovieHeader(0, Since1904(1692109805))}));
        tree.File("src/clip.mp4", std::string(movie.begin(), movie.end()));
        RunSettings settings = InPlace(tree, 1);
        settings.renameVideo = true;
        settings.videoTime = videoTime;
        RecordingHost host;
        CancelEvent cancel;
        CFileList list;
        EXPECT_EQ(RunRename(settings, cancel, list, host).end, RunEnd::Completed);
        const bool media = videoTime == VideoTime::Media;
        EXPECT_EQ(host.sources,
                  std::vector<MomentSource>{media ? MomentSource::Media : MomentSource::File});
        EXPECT_EQ(tree.Files(), std::set<std::string>{media ? "src/VID_20230815_163005001.mp4"
                                                            : "src/VID_20230815_143005001.mp4"});
    }
}

// A host that puts a FIFO in the place of some collected files once the
// collection is over, before any file's head is read: the files a user or
// another program swaps while a run goes on.
class SwappingHost : public RecordingHost {
public:
    SwappingHost(std::vector<std::string> paths, std::time_t fifoTime)
        : m_paths(std::move(paths)), m_fifoTime(fifoTime) {}

    void Progress(std::uint32_t position, std::uint32_t high) override {
        if (progressCalls == 0) {
            for (const std::string& path : m_paths) {
                const std::string fifo = FolderOf(path) + "/.fifo";
                ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
                TempTree::SetMtime(fifo, m_fifoTime);
                ASSERT_EQ(rename(fifo.c_str(), path.c_str()), 0);
            }
        }
        RecordingHost::Progress(position, high);
    }

    // Lets a reader that waits for a writer of one of the FIFOs go on.
    void ReleaseReaders() const {
        for (const std::string& path : m_paths) {
            const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) close(fd);
        }
    }

private:
    std::vector<std::string> m_paths;
    std::time_t m_fifoTime;
};

struct SwappedCase {
    const char* name;
    int photos;           // ordinary photos beside the swapped file
    const char* swapped;  // the file swapped for a FIFO
    VideoTime videoTime;
    const char* fifoName;  // the FIFO's new name, from its last-write time
};

std::ostream& operator<<(std::ostream& out, const SwappedCase& c) { return out << c.name; }

class SwappedForFifo : public testing::TestWithParam<SwappedCase> {};

// A FIFO is never read: the run does not wait for a writer that never comes.
// It is named by its last-write time like any file whose head cannot be
// read, and the host hears that it could not be read.
TEST_P(SwappedForFifo, IsNamedByItsTimeWithoutWaiting) {
    const SwappedCase& c = GetParam();
    TempTree tree;
    MakePhotos(tree, c.photos);
    const std::string swapped = tree.File(std::string("src/") + c.swapped);
    RunSettings settings = InPlace(tree, 1);
    settings.renameVideo = true;
    settings.videoTime = c.videoTime;
    SwappingHost host({swapped}, TempTree::kDefaultTime + 24 * 3600);
    CancelEvent cancel;
    CFileList list;
    auto run =
        std::async(std::launch::async, [&] { return RunRename(settings, cancel, list, host); });
    if (run.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << "the run waits for a writer of the FIFO";
        while (run.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout)
            host.ReleaseReaders();
    }
    const RunResult result = run.get();
    EXPECT_EQ(result.end, RunEnd::Completed);
    EXPECT_EQ(host.done.size(), static_cast<std::size_t>(c.photos + 1));
    EXPECT_EQ(host.unreadContent,
              (std::vector<std::pair<std::string, std::string>>{{swapped, "not a regular file"}}));
    struct stat st;
    ASSERT_EQ(lstat(tree.Path(std::string("src/") + c.fifoName).c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A group's member whose head cannot be read is named by its leader's EXIF
// date, not its last-write time: the host hears nothing of a time it did
// not use. When no member has an EXIF date the first member, a raw file
// here, leads: its head could not be read, and that is said.
TEST(SwappedForFifo, AMemberNamedByItsLeaderIsNotSaidToBeNamedByItsTime) {
    for (const bool jpegDated : {true, false}) {
        SCOPED_TRACE(jpegDated);
        TempTree tree;
        tree.File("src/a.JPG", jpegDated ? test::PhotoTaken("2021:07:04 09:05:33") : "jpeg");
        const std::string raw = tree.File("src/a.CR2", "raw");
        RunSettings settings = InPlace(tree, 1);
        settings.keepTogether = true;
        settings.photoFormats = PhotoFormats::More;
        SwappingHost host({raw}, TempTree::kDefaultTime);
        CancelEvent cancel;
        CFileList list;
        const RunResult result = RunRename(settings, cancel, list, host);
        ASSERT_EQ(result.end, RunEnd::Completed);
        if (jpegDated) {
            EXPECT_TRUE(host.unreadContent.empty());
            EXPECT_EQ(tree.Files(), (std::set<std::string>{"src/20210704_090533001.CR2",
                                                           "src/20210704_090533001.JPG"}));
        } else {
            EXPECT_EQ(
                host.unreadContent,
                (std::vector<std::pair<std::string, std::string>>{{raw, "not a regular file"}}));
        }
    }
}

// From 64 files on, the heads are read ahead of the renaming by a pool of
// threads.
const SwappedCase kSwappedCases[] = {
    {"Photo", 2, "b.jpg", VideoTime::File, "20230816_143005001.jpg"},
    {"VideoReadForItsTime", 2, "b.mp4", VideoTime::Media, "VID_20230816_143005001.mp4"},
    {"PhotoReadAhead", 80, "b.jpg", VideoTime::File, "20230816_143005001.jpg"},
};

INSTANTIATE_TEST_SUITE_P(Files, SwappedForFifo, testing::ValuesIn(kSwappedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane
