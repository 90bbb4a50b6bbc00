/*
 * Turns a file size into the published copies of that size, through a binary index for each
 * journal. JournalCopies::Of opens an index whose stamp still matches the journal; otherwise it
 * parses the journal, writes the index anew and, where that fails, keeps the list in memory.
 * Everything rests on one shared order: position k in the sizes, in the records and in m_held is
 * the same copy. OfSize can therefore find a range by binary search in m_sizes and read just those
 * records and their paths.
 */
#include "run/journal/journal_copies.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "platform/path_parts.h"
#include "run/journal/journal_lines.h"

namespace tolvane {

namespace {

// An index is the journal's stamp, the copies' sizes in ascending order,
// a record of each in the same order, and the paths the records point into,
// all numbers in this machine's byte order: the index is kept where the
// journals are, on the machine that wrote them.
constexpr char kMagic[16] = {'t', 'o', 'l', 'v', 'a', 'n', 'e', ' ',
                             'c', 'o', 'p', 'i', 'e', 's', ' ', '1'};

// Written and read back as raw bytes, so the fields and their order are part of the file's format,
// and a change here makes the indexes already on the disk unreadable unless kMagic changes too.
// Six fields of 8 bytes leave no padding: 48 bytes.
struct Stamp {
    std::uint64_t size = 0;
    std::uint64_t inode = 0;
    std::int64_t mtimeSeconds = 0;
    std::int64_t mtimeNanoseconds = 0;
    std::uint64_t count = 0;      // the copies indexed
    std::uint64_t pathBytes = 0;  // the length of their paths together
};

// Raw bytes on the disk as well, 48 of them. The copy's size is left out, since it stands at the
// same position among the sizes.
struct Record {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t mtimeSeconds = 0;
    std::int64_t mtimeNanoseconds = 0;
    std::uint64_t pathAt = 0;  // from the start of the paths
    std::uint64_t pathSize = 0;
};

constexpr std::uint64_t kStampAt = sizeof kMagic;
// The sizes start at 16 + 48 = 64. With 3 copies they take 24 bytes, so the records start at 88
// and the paths at 88 + 144 = 232.
constexpr std::uint64_t kSizesAt = kStampAt + sizeof(Stamp);

// Reads exactly size bytes or fails: a short read is continued, an interrupted one tried again,
// and a file that ends too early gives false. pread takes its own offset, so lookups on one
// descriptor do not depend on a shared file position.
bool ReadAt(int fd, void* data, std::size_t size, std::uint64_t at) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = pread(fd, bytes, size, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
        at += static_cast<std::uint64_t>(n);
    }
    return true;
}

// Leaves count and pathBytes at zero; Of fills them in once it has the list of copies.
std::optional<Stamp> StampOf(const std::string& journal) {
    struct stat st;
    if (stat(journal.c_str(), &st) != 0) return std::nullopt;
    Stamp stamp;
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.inode = st.st_ino;
    stamp.mtimeSeconds = st.st_mtim.tv_sec;
    stamp.mtimeNanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}

// The published copies of the journal below its save folder, the latest
// listed first, each name once, in ascending order of size.
std::optional<std::vector<ListedCopy>> CopiesListed(const std::string& path) {
    Error error;
    const std::optional<Journal> journal = ReadJournal(path, error);
    if (!journal) return std::nullopt;
    const std::string& save = journal->header.saveDir;
    const std::size_t end = save.find_last_not_of('/');
    // The final slash keeps a folder that merely starts alike out: "/save/" does not match
    // "/saved/a.jpg".
    const std::string prefix = (end == std::string::npos ? "" : save.substr(0, end + 1)) + '/';
    std::vector<ListedCopy> copies;
    std::unordered_set<std::string> listed;
    // A copy made again by an undo of an undo is listed as a copy too.
    for (auto act = journal->acts.rbegin(); act != journal->acts.rend(); ++act) {
        if (act->kind != ActKind::Copy || !act->published || save.empty() ||
            act->to.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string relative = act->to.substr(prefix.size());
        // The acts are walked from the last, so the first insertion of a name is its latest
        // listing and the older ones are dropped.
        if (listed.insert(relative).second) copies.push_back({std::move(relative), act->identity});
    }
    // The sort must be stable: copies of equal size keep the latest-first order that OfSize
    // promises.
    std::stable_sort(copies.begin(), copies.end(), [](const ListedCopy& a, const ListedCopy& b) {
        return a.identity.size < b.identity.size;
    });
    return copies;
}

// Writes the index, by a name of its own first so that no reader meets
// half of it; false when it cannot be.
bool WriteIndex(const std::string& path, const Stamp& stamp,
                const std::vector<ListedCopy>& copies) {
    std::string bytes(kMagic, sizeof kMagic);
    const auto append = [&bytes](const auto& value) {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    append(stamp);
    for (const ListedCopy& copy : copies) append(copy.identity.size);
    // Each path starts where the one before ended, without a separator: paths of 5, 7 and 4 bytes
    // get pathAt 0, 5 and 12.
    std::uint64_t pathAt = 0;
    for (const ListedCopy& copy : copies) {
        const FileIdentity& id = copy.identity;
        append(Record{id.device, id.inode, id.mtimeSeconds, id.mtimeNanoseconds, pathAt,
                      copy.relative.size()});
        pathAt += copy.relative.size();
    }
    for (const ListedCopy& copy : copies) bytes += copy.relative;
    const std::string written = path + ".new";
    const UniqueFd fd(open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.IsOpen()) return false;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            unlink(written.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Replaces an older index in one step; a reader that has the older one open keeps reading
    // that.
    return rename(written.c_str(), path.c_str()) == 0;
}

}  // namespace

std::string JournalCopies::IndexName(const std::string& journalName) {
    return journalName + ".copies";
}

std::optional<JournalCopies> JournalCopies::Of(const std::string& journal,
                                               const std::string& indexFolder) {
    std::optional<Stamp> stamp = StampOf(journal);
    if (!stamp) return std::nullopt;
    const std::string indexPath = indexFolder + '/' + IndexName(NameOf(journal));
    JournalCopies copies;
    // The index made before, while the journal is as it was then.
    copies.m_index.Reset(open(indexPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (copies.m_index.IsOpen()) {
        char magic[sizeof kMagic];
        Stamp indexed;
        struct stat st;
        const int fd = copies.m_index.Get();
        // The count is held against the file's size before it is multiplied, so that a damaged one
        // can neither overflow the product nor make the resize below huge. The length must then
        // fit exactly: 3 copies with 30 bytes of paths need 64 + 3 * 56 + 30 = 262 bytes, and a
        // file cut short is turned down.
        if (ReadAt(fd, magic, sizeof magic, 0) && std::memcmp(magic, kMagic, sizeof kMagic) == 0 &&
            ReadAt(fd, &indexed, sizeof indexed, kStampAt) && indexed.size == stamp->size &&
            indexed.inode == stamp->inode && indexed.mtimeSeconds == stamp->mtimeSeconds &&
            indexed.mtimeNanoseconds == stamp->mtimeNanoseconds && fstat(fd, &st) == 0 &&
            indexed.count <= static_cast<std::uint64_t>(st.st_size) / sizeof(Record) &&
            static_cast<std::uint64_t>(st.st_size) ==
                kSizesAt + indexed.count * (sizeof(std::uint64_t) + sizeof(Record)) +
                    indexed.pathBytes) {
            copies.m_sizes.resize(indexed.count);
            copies.m_recordsAt = kSizesAt + indexed.count * sizeof(std::uint64_t);
            copies.m_pathsAt = copies.m_recordsAt + indexed.count * sizeof(Record);
            if (ReadAt(fd, copies.m_sizes.data(), indexed.count * sizeof(std::uint64_t),
                       kSizesAt) &&
                std::is_sorted(copies.m_sizes.begin(), copies.m_sizes.end()))
                return copies;
            // The sizes are appended again further down, so those of the index turned down must
            // not stay.
            copies.m_sizes.clear();
        }
        // Must be closed before the journal is read instead: an open m_index is what tells OfSize
        // to read from the file, and the code below to hold no list.
        copies.m_index.Reset();
    }
    std::optional<std::vector<ListedCopy>> listed = CopiesListed(journal);
    if (!listed) return std::nullopt;
    stamp->count = listed->size();
    for (const ListedCopy& copy : *listed) stamp->pathBytes += copy.relative.size();
    for (const ListedCopy& copy : *listed) copies.m_sizes.push_back(copy.identity.size);
    std::error_code error;
    std::filesystem::create_directories(indexFolder, error);
    // The journal may have changed while it was read: an index of what was
    // read is stamped as the journal was before, and so made again.
    if (!error && WriteIndex(indexPath, *stamp, *listed)) {
        copies.m_index.Reset(open(indexPath.c_str(), O_RDONLY | O_CLOEXEC));
        copies.m_recordsAt = kSizesAt + stamp->count * sizeof(std::uint64_t);
        copies.m_pathsAt = copies.m_recordsAt + stamp->count * sizeof(Record);
    }
    // Covers an index that could not be written as well as one that could not be opened again. The
    // list is moved only here, after its last other use.
    if (!copies.m_index.IsOpen()) copies.m_held = std::move(*listed);
    return copies;
}

bool JournalCopies::OfSize(const FileIdentity& file, bool sameTime,
                           std::vector<ListedCopy>& copies) const {
    // For sizes 10, 20, 20, 35 a file of 20 bytes gives from 1 and to 3; one of 15 bytes gives 1
    // and 1, an empty range.
    const auto [first, last] = std::equal_range(m_sizes.begin(), m_sizes.end(), file.size);
    const auto from = static_cast<std::size_t>(first - m_sizes.begin());
    const auto to = static_cast<std::size_t>(last - m_sizes.begin());
    const auto kept = [&file, sameTime](std::int64_t seconds, std::int64_t nanoseconds) {
        return !sameTime || (seconds == file.mtimeSeconds && nanoseconds == file.mtimeNanoseconds);
    };
    if (!m_index.IsOpen()) {
        for (std::size_t k = from; k < to; ++k)
            if (kept(m_held[k].identity.mtimeSeconds, m_held[k].identity.mtimeNanoseconds))
                copies.push_back(m_held[k]);
        return true;
    }
    if (from == to) return true;
    // Copies of one size lie side by side, so a single read fetches all their records.
    std::vector<Record> records(to - from);
    if (!ReadAt(m_index.Get(), records.data(), records.size() * sizeof(Record),
                m_recordsAt + from * sizeof(Record)))
        return false;
    for (const Record& record : records) {
        if (!kept(record.mtimeSeconds, record.mtimeNanoseconds)) continue;
        ListedCopy copy;
        // The length comes from the disk, so it is bounded before memory is taken for it. Copies
        // appended before a failure stay in the caller's list.
        if (record.pathSize == 0 || record.pathSize > 65536) return false;
        copy.relative.resize(record.pathSize);
        if (!ReadAt(m_index.Get(), copy.relative.data(), record.pathSize,
                    m_pathsAt + record.pathAt))
            return false;
        copy.identity.device = record.device;
        copy.identity.inode = record.inode;
        // The record holds neither of these two: the size is the one looked up, and regular is set
        // for each copy.
        copy.identity.size = file.size;
        copy.identity.mtimeSeconds = record.mtimeSeconds;
        copy.identity.mtimeNanoseconds = record.mtimeNanoseconds;
        copy.identity.regular = true;
        copies.push_back(std::move(copy));
    }
    return true;
}

}  // namespace tolvane
