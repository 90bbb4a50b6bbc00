#include "run/moment/moment_lookahead.h"

#include <algorithm>

namespace tolvane {

namespace {

// Below this many files the pool costs more than it could win.
constexpr std::size_t kMinFilesForThreads = 64;

}  // namespace

MomentLookahead::MomentLookahead(const CFileList& files, VideoTime videoTime, unsigned jobs,
                                 std::size_t window, PhotoFormats photoFormats)
    : m_files(files), m_videoTime(videoTime), m_photoFormats(photoFormats),
      m_window(std::max<std::size_t>(window, 1)) {
    if (jobs == 0) return;
    m_slots.resize(m_window);
    m_threads.reserve(jobs);
    for (unsigned i = 0; i < jobs; ++i) m_threads.emplace_back([this] { Work(); });
}

MomentLookahead::~MomentLookahead() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_room.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

ShotMoment MomentLookahead::Take(std::size_t index) {
    if (m_threads.empty()) return ShotMomentOf(m_files.GetAt(index), m_videoTime, m_photoFormats);
    std::optional<ShotMoment>& slot = m_slots[index % m_window];
    ShotMoment moment;
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return slot.has_value(); });
        moment = std::move(*slot);
        slot.reset();
        m_taken = index + 1;
    }
    m_room.notify_one();
    return moment;
}

void MomentLookahead::Work() {
    const std::size_t count = m_files.GetSize();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_room.wait(lock,
                    [&] { return m_stopping || m_next >= count || m_next < m_taken + m_window; });
        if (m_stopping || m_next >= count) return;
        const std::size_t index = m_next++;
        lock.unlock();
        ShotMoment moment = ShotMomentOf(m_files.GetAt(index), m_videoTime, m_photoFormats);
        lock.lock();
        m_slots[index % m_window] = std::move(moment);
        m_ready.notify_one();
    }
}

unsigned MomentLookahead::DefaultJobs() {
    // The threads mostly wait for the storage to deliver a file's head, so
    // more of them than cores keeps several reads in flight: a disk, an SD
    // card or a network share answers a queue of requests faster than one
    // at a time. Beyond 16 the queue stops growing the gain, and the threads
    // only contend for the cores the in-order loop needs.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp(2 * cores, 4u, 16u);
}

unsigned MomentLookahead::JobsFor(std::optional<unsigned> requested, std::size_t fileCount) {
    if (fileCount < kMinFilesForThreads) return 0;
    return requested ? *requested : DefaultJobs();
}

}  // namespace tolvane
