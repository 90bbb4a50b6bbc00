#include "run/moment/moment_lookahead.h"

#include <algorithm>
#include <system_error>

#include "platform/file_system_reach.h"
#include "platform/thread_priority.h"

namespace tolvane {

namespace {

// How far the reading threads step back for the in-order loop: on a cache
// that holds the heads their reading is work for the cores, and the loop,
// which acts on the files in order, must not wait for a core behind them.
// Waiting for the storage, they lose nothing by it.
constexpr int kReaderNiceSteps = 10;

// Below this many files the pool costs more than it could win.
constexpr std::size_t kMinFilesForThreads = 64;

// The most threads a pool of its own size grows to.
constexpr unsigned kMostJobs = 16;

}  // namespace

MomentLookahead::MomentLookahead(const CFileList& files, const MomentRules& rules, ReadingJobs jobs,
                                 std::size_t window)
    : m_files(files), m_rules(rules), m_window(std::max<std::size_t>(window, 1)),
      m_roomStep(std::max<std::size_t>(m_window / kRoomShare, 1)),
      m_handOver(std::clamp<std::size_t>(m_window / 2, 1, kHandOver)),
      m_mostJobs(jobs.first == 0 ? 0 : jobs.most) {
    if (jobs.first == 0) return;
    m_slots = std::make_unique<Slot[]>(m_window);
    m_threads.reserve(m_mostJobs);
    // A share answers many reads in flight nearly as fast as one: a pool
    // that may grow starts at its most there, rather than growing to it
    // after the loop waited again and again (on a share 2 ms a call away, a
    // pool of two reached sixteen after half of 800 files).
    const bool afar =
        jobs.first < jobs.most && files.GetSize() > 0 && IsServedFromAfar(files.GetAt(0));
    GrowTo(afar ? jobs.most : jobs.first);
}

void MomentLookahead::GrowTo(std::size_t threads) {
    try {
        while (m_threads.size() < threads) m_threads.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // The system gives no more threads: the pool reads with those it
        // has, and with none, Take reads each file itself.
    }
}

MomentLookahead::~MomentLookahead() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_room.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

// Whoever waits first says so under the lock, then looks again at what it
// waits for; whoever changes that changes it first, then looks whether the
// other waits and, if so, wakes it under the lock. (Both sides' steps are
// sequentially consistent, so one of them sees the other's.)
ShotMoment MomentLookahead::Take(std::size_t index) {
    if (m_threads.empty()) return ShotMomentOf(m_files.GetAt(index), m_rules);
    Slot& slot = m_slots[index % m_window];
    if (!slot.filled.load()) {
        m_waitsInARow = index - m_waitedAt <= kGrowWithin * m_handOver ? m_waitsInARow + 1 : 0;
        if (m_waitsInARow == kWaitsToGrow) {
            m_waitsInARow = 0;
            GrowTo(std::min<std::size_t>(2 * m_threads.size(), m_mostJobs));
        }
        m_waitedAt = index;
        // The last file of the hand-over lies less than the window less a
        // room step ahead, so a thread that claimed it has room by now.
        const std::size_t last = std::min(index + m_handOver, m_files.GetSize()) - 1;
        std::unique_lock lock(m_mutex);
        m_awaitedFirst = index;
        m_awaitedLast = last;
        m_loopWaits = true;
        m_ready.wait(lock,
                     [&] { return slot.filled.load() && m_slots[last % m_window].filled.load(); });
        m_loopWaits = false;
    }
    ShotMoment moment = std::move(slot.moment);
    slot.filled = false;
    m_taken = index + 1;
    // Waiting threads are woken a share of the window at a time. The loop
    // never waits for one of them: the file it waits for was claimed below
    // the end of the window, by a thread that needs no room.
    if (index + 1 - m_roomGiven >= m_roomStep) GiveRoom();
    return moment;
}

void MomentLookahead::GiveRoom() {
    m_roomGiven = m_taken;
    if (m_roomWaiters.load() == 0) return;
    { const std::lock_guard lock(m_mutex); }
    m_room.notify_all();
}

void MomentLookahead::Work() {
    LowerThisThreadsPriority(kReaderNiceSteps);
    // The files come folder by folder, so each thread keeps the folder of
    // the file it read last. (A loop reading alone keeps none open: a run
    // short of descriptors keeps each it has for its acts.)
    ReadingFolder folder;
    const std::size_t count = m_files.GetSize();
    for (;;) {
        const std::size_t index = m_next.fetch_add(1);
        if (index >= count || m_stopping) return;
        // File index fills the slot of file index - window, which the loop
        // must have taken first.
        if (index >= m_taken.load() + m_window) {
            std::unique_lock lock(m_mutex);
            ++m_roomWaiters;
            m_room.wait(lock, [&] { return m_stopping || index < m_taken.load() + m_window; });
            --m_roomWaiters;
            if (m_stopping) return;
        }
        Slot& slot = m_slots[index % m_window];
        slot.moment = ShotMomentOf(m_files.GetAt(index), m_rules, &folder);
        slot.filled = true;
        if (m_loopWaits.load() && LetsLoopGoOn(index)) {
            { const std::lock_guard lock(m_mutex); }
            m_ready.notify_one();
        }
    }
}

// Of the two files the loop waits for, the one filled last is seen filled
// with the other by the thread that filled it (the slots' steps are
// sequentially consistent too), and that thread wakes the loop.
bool MomentLookahead::LetsLoopGoOn(std::size_t index) const {
    const std::size_t first = m_awaitedFirst.load();
    const std::size_t last = m_awaitedLast.load();
    return (index == first || index == last) && m_slots[first % m_window].filled.load() &&
           m_slots[last % m_window].filled.load();
}

ReadingJobs MomentLookahead::DefaultJobs() {
    // On a warm cache the threads work the cores, and each one more than
    // the cores takes from the loop's share (on two cores, 4 threads made a
    // run 5% slower than 2). Waiting for the storage, more of them keep
    // several reads in flight: a disk, an SD card or a network share answers
    // a queue of requests faster than one at a time (on a cold cache, 16
    // threads took a quarter less time than 4 on two cores); the pool grows
    // to them when it falls behind. Beyond 16 the queue stops growing the
    // gain.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return {std::clamp(cores, 2u, kMostJobs), kMostJobs};
}

ReadingJobs MomentLookahead::JobsFor(std::optional<unsigned> requested, std::size_t fileCount) {
    if (fileCount < kMinFilesForThreads) return ReadingJobs(0);
    return requested ? ReadingJobs(*requested) : DefaultJobs();
}

OffsetPhotos OffsetPhotosOf(const CFileList& files, const MomentRules& rules, ReadingJobs jobs,
                            const CancelEvent& cancel) {
    MomentRules found = rules;
    found.zone.reset();
    found.offsetPhotos = nullptr;
    found.shiftSeconds = 0;
    OffsetPhotos photos;
    MomentLookahead moments(files, found, jobs);
    for (std::size_t i = 0; i < files.GetSize() && !cancel.IsSet(); ++i) {
        const ShotMoment shot = moments.Take(i);
        if (StatesOwnOffset(shot)) photos.Add(*shot.moment);
    }
    photos.Seal();
    return photos;
}

}  // namespace tolvane
