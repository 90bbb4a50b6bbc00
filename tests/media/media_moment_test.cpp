/*
 * Checks ReadMediaMoment on container files built in memory (ISO media, Matroska, ASF, AVI) and on
 * one sparse file on disk. Each table row pairs a file's bytes with the moment stored in them; the
 * fixture reads the bytes through a MemorySource and compares the answer with that moment turned
 * to local time. The remaining tests swap in special sources that fail reads, count bytes or
 * notice null buffers. Where one source wraps another, the inner one is declared first so that it
 * outlives the wrapper.
 */
#include "media/media_moment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "bytes/byte_source.h"
#include "media/moment_printers.h"
#include "media/moment_values.h"
#include "support/container_writer.h"
#include "support/counting_source.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using namespace media_fixture;
using test::CountingSource;

// Counted from 1904 this is 3774954605, which fits 32 bits only when they are unsigned, so the
// version 0 headers also test that.
constexpr std::int64_t kShot = 1692109805;  // 2023-08-15 14:30:05 UTC
constexpr UtcSeconds kShotUtc{kShot};

// The cut must not be larger than the file: the subtraction is unsigned and would wrap to a huge
// size.
Bytes TruncatedBy(Bytes bytes, std::size_t cut) {
    bytes.resize(bytes.size() - cut);
    return bytes;
}

// Works on its own copy, so the box passed in stays whole. The offset is not checked and counts
// from the start of the box: 0 is the top byte of its size, 8 the first byte after size and type.
Bytes WithByte(Bytes bytes, std::size_t offset, std::uint8_t value) {
    bytes[offset] = value;
    return bytes;
}

// A box of size 0 at the end: it runs to the end of the file.
Bytes RunningToTheEnd(Bytes box) {
    box[0] = box[1] = box[2] = box[3] = 0;
    return box;
}

// An empty box is just its size and type, so the count sets how many headers must be stepped over
// to reach what follows.
Bytes FreeBoxes(int count) {
    Bytes out;
    const Bytes free = Box("free", {});
    for (int i = 0; i < count; ++i) out.insert(out.end(), free.begin(), free.end());
    return out;
}

// The expected moment is in the form the container stores, before any turn to local time; nullopt
// means that the read must end as Malformed.
struct ContainerCase {
    const char* name;
    Bytes file;
    std::optional<MediaMoment> expected;
};

// GoogleTest prints a parameter through this operator, so a failure shows the row's name instead
// of a dump of its bytes.
std::ostream& operator<<(std::ostream& out, const ContainerCase& c) { return out << c.name; }

class Containers : public testing::TestWithParam<ContainerCase> {};

// The moment a reader gives for what a container stores: an instant as the
// local clock showed it, a wall clock as it is.
std::optional<Moment> Local(const std::optional<MediaMoment>& stored) {
    if (!stored) return std::nullopt;
    // The local fields of an instant depend on the time zone of the machine running the test, so
    // they are worked out here and not written into the tables.
    if (const auto* instant = std::get_if<UtcSeconds>(&*stored))
        return LocalMomentOf(FileTime{instant->seconds});
    return std::get<Moment>(*stored);
}

TEST_P(Containers, GiveTheStoredMoment) {
    // The source gets a pointer into the parameter's own bytes, which GoogleTest keeps until the
    // test has run.
    MemorySource source(GetParam().file.data(), GetParam().file.size());
    const OrError<Moment> moment = ReadMediaMoment(source);
    EXPECT_EQ(moment.value, Local(GetParam().expected));
    // The expected error follows from the value just read: a moment must come with no error, and a
    // missing one with Malformed and no other kind.
    EXPECT_EQ(moment.error, moment.value ? Error{} : Error::Of(Error::Kind::Malformed));
}

// An mvhd time of 0 means unset and lets the track's mdhd answer, here 60 seconds earlier; an
// Apple date beats mvhd if it can be read, even when both are present. 1970 itself is refused like
// earlier times. In UnknownVersion, offset 8 is the version byte. In BoxPastTheEnd, 0x7F in the
// top size byte claims some 2 GiB. A size-0 mdat swallows the movie after it, so no moment is
// found. The budget rows cost about 3000 x 16 = 48,000 and 5000 x 16 = 80,000 bytes of headers.
const ContainerCase kIsoCases[] = {
    {"MvhdVersion0", IsoFile(Movie({MovieHeader(0, Since1904(kShot))})), kShotUtc},
    {"MvhdVersion1MovieLast", IsoFile(Movie({MovieHeader(1, Since1904(kShot))}), false), kShotUtc},
    {"ZeroMvhdFallsBackToMdhd",
     IsoFile(Movie({MovieHeader(0, 0), Track(0, Since1904(kShot - 60))})), UtcSeconds{kShot - 60}},
    {"MdhdVersion1", IsoFile(Movie({Track(1, Since1904(kShot))})), kShotUtc},
    {"ZeroEverywhere", IsoFile(Movie({MovieHeader(0, 0), Track(0, 0)})), std::nullopt},
    {"Before1970", IsoFile(Movie({MovieHeader(0, Since1904(-86400))})), std::nullopt},
    {"At1970", IsoFile(Movie({MovieHeader(1, Since1904(0))})), std::nullopt},
    {"UnknownVersion", IsoFile(Movie({WithByte(MovieHeader(0, Since1904(kShot)), 8, 2)})),
     std::nullopt},
    {"AppleDateEastWins",
     IsoFile(Movie({MovieHeader(0, Since1904(kShot)), AppleMeta("2023-08-15T22:30:05+0800")})),
     WallMoment(2023, 8, 15, 22, 30, 5, 480)},
    {"AppleDateWestWins",
     IsoFile(Movie({MovieHeader(0, Since1904(kShot)), AppleMeta("2023-08-15T09:30:05-05:00")})),
     WallMoment(2023, 8, 15, 9, 30, 5, -300)},
    {"AppleDateUnreadableLeavesMvhd",
     IsoFile(Movie({AppleMeta("yesterday"), MovieHeader(0, Since1904(kShot))})), kShotUtc},
    {"LargeSizes",
     Join({FileType(), LargeBox("mdat", Bytes(40, 0)),
           LargeBox("moov", LargeBox("mvhd", TimeHeader(1, Since1904(kShot), 80)))}),
     kShotUtc},
    {"LargeSizeZero",
     Join({FileType(), Bytes{0, 0, 0, 1, 'f', 'r', 'e', 'e', 0, 0, 0, 0, 0, 0, 0, 0},
           Movie({MovieHeader(0, Since1904(kShot))})}),
     std::nullopt},
    {"MovieRunningToTheEnd",
     Join({FileType(), Box("mdat", Bytes(8, 0)),
           RunningToTheEnd(Movie({MovieHeader(0, Since1904(kShot))}))}),
     kShotUtc},
    {"MediaRunningToTheEndHidesNothing",
     Join({FileType(), RunningToTheEnd(Box("mdat", Bytes(8, 0))),
           Movie({MovieHeader(0, Since1904(kShot))})}),
     std::nullopt},
    {"BoxPastTheEnd",
     Join({FileType(), WithByte(Box("mdat", Bytes(8, 0)), 0, 0x7F),
           Movie({MovieHeader(0, Since1904(kShot))})}),
     std::nullopt},
    {"BoxSmallerThanItsHeader",
     Join({FileType(), Bytes{0, 0, 0, 4, 'f', 'r', 'e', 'e'},
           Movie({MovieHeader(0, Since1904(kShot))})}),
     std::nullopt},
    {"TruncatedInsideMvhd",
     TruncatedBy(IsoFile(Movie({MovieHeader(0, Since1904(kShot))}), false), 90), std::nullopt},
    {"NoMovie", Join({FileType(), Box("mdat", Bytes(8, 0))}), std::nullopt},
    // A header read takes sixteen bytes: some 4,000 boxes spend the budget.
    {"HeadersWithinTheBudget",
     Join({FileType(), FreeBoxes(3000), Movie({MovieHeader(0, Since1904(kShot))})}), kShotUtc},
    {"HeadersPastTheBudget",
     Join({FileType(), FreeBoxes(5000), Movie({MovieHeader(0, Since1904(kShot))})}), std::nullopt},
};

// Fractions are dropped, not rounded: 999999999 ns in WebM and 9999999 ticks of 100 ns in Asf are
// each one unit short of the next second. A date before 2001 is a negative Matroska count and is
// still valid, as 946684800 shows, while a count of exactly 0 is taken as no date. AVI stores text
// without a zone, so its rows expect a wall clock with no offset, the same in either IDIT position
// and with any of the three spellings.
const ContainerCase kOtherCases[] = {
    {"Matroska", MatroskaFile(Since2001Nanoseconds(kShot)), kShotUtc},
    {"WebM", MatroskaFile(Since2001Nanoseconds(kShot) + 999999999, false, "webm"), kShotUtc},
    {"MatroskaUnknownSegmentSize", MatroskaFile(Since2001Nanoseconds(kShot), true), kShotUtc},
    {"MatroskaBefore2001", MatroskaFile(Since2001Nanoseconds(946684800)), UtcSeconds{946684800}},
    {"MatroskaZeroDate", MatroskaFile(0), std::nullopt},
    {"MatroskaBefore1970", MatroskaFile(Since2001Nanoseconds(-86400)), std::nullopt},
    {"MatroskaWithoutDate", MatroskaFile(std::nullopt), std::nullopt},
    {"MatroskaTruncated", TruncatedBy(MatroskaFile(Since2001Nanoseconds(kShot)), 120),
     std::nullopt},
    {"Asf", AsfFile(Since1601Ticks(kShot) + 9999999), kShotUtc},
    {"AsfZeroDate", AsfFile(0), std::nullopt},
    {"AsfBefore1970", AsfFile(Since1601Ticks(-1)), std::nullopt},
    {"AsfTruncated", TruncatedBy(AsfFile(Since1601Ticks(kShot)), 120), std::nullopt},
    {"AviDateInHeaderList", AviFile("Tue Aug 15 14:30:05 2023\n", IditPlace::InHeaderList),
     WallMoment(2023, 8, 15, 14, 30, 5)},
    {"AviDateAfterHeaderList", AviFile("2023:08:15 14:30:05", IditPlace::AfterHeaderList),
     WallMoment(2023, 8, 15, 14, 30, 5)},
    {"AviDashedDate", AviFile("2023-08-15 14:30:05", IditPlace::InHeaderList),
     WallMoment(2023, 8, 15, 14, 30, 5)},
    {"AviWithoutDate", AviFile("", IditPlace::None), std::nullopt},
    {"AviZeroDate", AviFile("0000:00:00 00:00:00", IditPlace::InHeaderList), std::nullopt},
    {"AviEmptyDate", AviFile("", IditPlace::InHeaderList), std::nullopt},
    {"AviTruncated", TruncatedBy(AviFile("2023:08:15 14:30:05", IditPlace::InHeaderList), 60),
     std::nullopt},
    {"MpegProgramStream", Bytes{0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01},
     std::nullopt},
    {"Empty", Bytes{}, std::nullopt},
};

// The row's name becomes part of the test's name, so it must be unique within its table and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(IsoMedia, Containers, testing::ValuesIn(kIsoCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Others, Containers, testing::ValuesIn(kOtherCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A source that takes a read into no buffer for the fault it is: copying
// even no bytes to a null pointer is undefined.
class NoNullBufferSource : public MemorySource {
public:
    using MemorySource::MemorySource;
    // Counts the bad read and still passes it on, so the reader sees the answers of an ordinary
    // MemorySource.
    SourceRead ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
        if (bytes.data() == nullptr) nullBufferReads++;
        return MemorySource::ReadAt(offset, bytes);
    }
    int nullBufferReads = 0;
};

// A read of no bytes (an empty chunk's data, the end of the file) gives no
// bytes, and asks nothing of the source.
TEST(BoundedReader, ReadOfNoBytesAsksNothingOfTheSource) {
    // The three offsets are the start, the middle and the very end of these 16 bytes; a read of no
    // bytes is valid at each.
    const Bytes bytes(16, 0x55);
    for (const std::uint64_t offset : {0u, 8u, 16u}) {
        // A new source and reader for each offset, so neither the count nor the budget carries
        // over.
        NoNullBufferSource source(bytes.data(), bytes.size());
        BoundedReader reader(source, kMediaReadBudget);
        EXPECT_EQ(reader.Read(offset, 0), std::vector<std::uint8_t>{}) << offset;
        // Asks for 8 bytes from offset 16, where none are left: the wish is cut down to nothing,
        // the second way to arrive at an empty read.
        EXPECT_EQ(reader.ReadUpTo(16, 8), std::vector<std::uint8_t>{}) << offset;
        // The data() of an empty vector may be null, so an empty read passed down to the source
        // could show up in this count.
        EXPECT_EQ(source.nullBufferReads, 0) << offset;
    }
}

// A read broken off by a signal makes the moment unknown, even after one
// was found; a read that fails is the answer when no moment was found.
TEST(MediaReadFailures, GiveTheErrorAsTheAnswer) {
    // The movie is placed last, so the reader has to get past the boxes before it to find a
    // moment.
    const Bytes mp4 = IsoFile(Movie({MovieHeader(0, Since1904(kShot))}), false);
    struct Row {
        const char* name;
        std::uint64_t failFrom;
        int number;
        bool found;
        Error error;
    };
    // EINTR must come back as the Interrupted kind, while EIO keeps its number as a system error.
    // Whole sets the failure at the file's size, so the moment is found and its EINTR must not
    // show.
    const Row rows[] = {
        {"InterruptedAtOnce", 0, EINTR, false, Error::Of(Error::Kind::Interrupted)},
        {"FailingAtOnce", 0, EIO, false, Error::System(EIO)},
        {"FailingBeforeTheMovie", 40, EIO, false, Error::System(EIO)},
        {"Whole", mp4.size(), EINTR, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MemorySource memory(mp4.data(), mp4.size());
        test::FailingSource failing(memory, row.failFrom, row.number);
        const OrError<Moment> moment = ReadMediaMoment(failing);
        EXPECT_EQ(moment.value.has_value(), row.found);
        EXPECT_EQ(moment.error, row.error);
    }
}

// A 2 GiB file whose movie sits behind the media data, given as a hole.
std::string WriteSparseMovieLast(const test::TempTree& tree, const media_fixture::Bytes& moov) {
    // 2147483648, one more than a signed 32-bit number can hold.
    constexpr std::uint64_t kMediaSize = std::uint64_t{2} << 30;
    Bytes head = FileType();
    // A 32-bit size of 1 says that the real size follows the type as 8 bytes.
    PutBigEndian(head, 1, 4);
    PutText(head, "mdat");
    PutBigEndian(head, kMediaSize, 8);
    const std::string path = tree.Path("long.mp4");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return the path.
    EXPECT_GE(fd, 0);
    // The box's size counts its own 16-byte header, so the movie starts exactly kMediaSize bytes
    // after the start of mdat.
    const off_t moovAt = static_cast<off_t>(FileType().size() + kMediaSize);
    EXPECT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    // Lengthens the file without writing the media data. It has to come before the movie is
    // written: afterwards it would cut the movie off again.
    EXPECT_EQ(ftruncate(fd, moovAt), 0);
    EXPECT_EQ(pwrite(fd, moov.data(), moov.size(), moovAt), static_cast<ssize_t>(moov.size()));
    close(fd);
    return path;
}

TEST(LargeFiles, MovieBehindTwoGigabytesCostsOnlyHeaders) {
    test::TempTree tree;
    const std::string path = WriteSparseMovieLast(
        tree, Movie({MovieHeader(0, Since1904(kShot)), Track(0, Since1904(kShot)),
                     AppleMeta("2023-08-15T22:30:05+08:00")}));
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat st;
    ASSERT_EQ(fstat(fd, &st), 0);
    FileSource file(fd, static_cast<std::uint64_t>(st.st_size));
    CountingSource counting(file);
    // The Apple date wins over mvhd and mdhd, so the answer keeps its own +08:00 offset (480
    // minutes) and does not depend on the local zone.
    EXPECT_EQ(ReadMediaMoment(counting).value, WallMoment(2023, 8, 15, 22, 30, 5, 480));
    close(fd);
    // Without this check, a counter that saw no reads at all would pass the limit below.
    EXPECT_GT(counting.Bytes(), 0u);
    // The limit is far below the 2 GiB of media data, so a reader that went through mdat instead
    // of jumping over it would fail.
    EXPECT_LE(counting.Bytes(), 1024u);
}

}  // namespace
}  // namespace tolvane
