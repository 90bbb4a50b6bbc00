#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/cancel_event.h"
#include "run/collect/file_list.h"
#include "run/moment/offset_photos.h"
#include "run/moment/shot_moment.h"

namespace tolvane {

// The threads of a look-ahead: it starts with first (with most when the
// files lie on a network share or a file system in user space), and
// doubles whenever the loop has had to wait again and again, each time
// soon after it last waited, up to most. A pool that keeps falling behind is waiting for the
// storage, which answers a deeper queue of reads faster; on a warm cache
// the first threads keep ahead but for a rare wait, and no more of them
// take the loop's cores.
struct ReadingJobs {
    explicit ReadingJobs(unsigned fixed) : first(fixed), most(fixed) {}
    ReadingJobs(unsigned firstJobs, unsigned mostJobs)
        : first(firstJobs), most(std::max(firstJobs, mostJobs)) {}
    unsigned first;
    unsigned most;
};

// Works out the shot moments of a run's files ahead of its in-order loop: a
// small pool of threads reads the files' heads and times (and nothing else)
// while the loop acts on earlier files. At most window files are worked out
// ahead of the one the loop takes, so memory stays bounded however long the
// list. The pool stops and is joined when this is destroyed: a run that ends
// early leaves no thread behind, and nothing ahead of the loop was acted on.
//
// The hand-over costs no system call while the pool keeps ahead: a thread
// claims its next file and marks its slot filled with atomic operations, and
// the lock and its wake-ups are taken only by a side that has to wait: the
// loop for a file not yet worked out, a thread for room in the window, which
// the loop gives back kRoomStep files at a time. A loop that has caught up
// with the pool waits for kHandOver files at once, not for each in turn, so
// that a pool slower than the loop costs a wake-up per kHandOver files.
class MomentLookahead {
public:
    // As many files as the largest batch a journalled run plans at once,
    // so that the pool reads the heads of the next batch while the loop acts
    // on the one it planned (a moment is a hundred bytes or so: a few hundred KB).
    static constexpr std::size_t kWindow = 2048;
    // Room is given back to waiting threads once the loop took this share
    // of the window.
    static constexpr std::size_t kRoomShare = 8;
    // The files a waiting loop waits for (at most half the window).
    static constexpr std::size_t kHandOver = 32;
    // A loop that waits again within this many hand-overs of its last wait,
    // kWaitsToGrow times in a row, finds the pool falling behind, and it
    // grows. (On a warm cache the loop waits now and then, when a reading
    // thread lost its core for a while; on a cold one at nearly every
    // hand-over.)
    static constexpr std::size_t kGrowWithin = 2;
    static constexpr unsigned kWaitsToGrow = 4;

    // jobs 0: no threads; Take works each moment out itself. The list must
    // stay unchanged while this lives. rules: where the moments come from.
    MomentLookahead(const CFileList& files, const MomentRules& rules, ReadingJobs jobs,
                    std::size_t window = kWindow);
    ~MomentLookahead();
    MomentLookahead(const MomentLookahead&) = delete;
    MomentLookahead& operator=(const MomentLookahead&) = delete;

    // Where the moments come from.
    const MomentRules& Rules() const { return m_rules; }

    // The moment of file index; the loop takes each index once, in order.
    ShotMoment Take(std::size_t index);

    // The pool that fits this machine when the user names none.
    static ReadingJobs DefaultJobs();
    // The pool of a run over fileCount files: none for a small run, and a
    // fixed one of the size the user asked for.
    static ReadingJobs JobsFor(std::optional<unsigned> requested, std::size_t fileCount);

    // The threads reading now.
    std::size_t Threads() const { return m_threads.size(); }

private:
    // A file's moment, filled by a thread and emptied by the loop.
    struct Slot {
        std::atomic<bool> filled{false};
        ShotMoment moment;
    };

    void Work();
    // Starts threads until the pool has this many, or the system gives no more.
    void GrowTo(std::size_t threads);
    // Whether filling file index let the waiting loop go on: it is one of
    // the two files the loop waits for, and both are filled.
    bool LetsLoopGoOn(std::size_t index) const;
    // Wakes the threads waiting for room.
    void GiveRoom();

    const CFileList& m_files;
    const MomentRules m_rules;
    const std::size_t m_window;
    const std::size_t m_roomStep;
    const std::size_t m_handOver;
    const unsigned m_mostJobs;
    // The loop's last wait; none yet: so far back that the next wait is not soon.
    std::size_t m_waitedAt = std::numeric_limits<std::size_t>::max() / 2;
    unsigned m_waitsInARow = 0;       // waits, each soon after the one before
    std::unique_ptr<Slot[]> m_slots;  // file i in slot i % window
    std::mutex m_mutex;
    std::condition_variable m_ready;      // the loop's file was worked out
    std::condition_variable m_room;       // the loop took files, or the pool stops
    std::atomic<std::size_t> m_next{0};   // the next file a thread claims
    std::atomic<std::size_t> m_taken{0};  // files below this were taken by the loop
    std::atomic<bool> m_loopWaits{false};
    // While the loop waits: its file, and the last file of its hand-over.
    std::atomic<std::size_t> m_awaitedFirst{0};
    std::atomic<std::size_t> m_awaitedLast{0};
    std::atomic<unsigned> m_roomWaiters{0};
    std::atomic<bool> m_stopping{false};
    std::size_t m_roomGiven = 0;  // m_taken when room was last given
    std::vector<std::thread> m_threads;
};

// The files of a run that state their own UTC offset, read ahead by a pool
// of jobs as the run's look-ahead reads them, with rules' sources but no
// zone or shift: what the auto zone shows UTC moments by. Stops early, with
// what it read, when cancel is set.
OffsetPhotos OffsetPhotosOf(const CFileList& files, const MomentRules& rules, ReadingJobs jobs,
                            const CancelEvent& cancel);

}  // namespace tolvane
