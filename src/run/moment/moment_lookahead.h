#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "run/collect/file_list.h"
#include "run/moment/shot_moment.h"

namespace tolvane {

// Works out the shot moments of a run's files ahead of its in-order loop: a
// small pool of threads reads the files' heads and times (and nothing else)
// while the loop acts on earlier files. At most window files are worked out
// ahead of the one the loop takes, so memory stays bounded however long the
// list. The pool stops and is joined when this is destroyed: a run that ends
// early leaves no thread behind, and nothing ahead of the loop was acted on.
class MomentLookahead {
public:
    static constexpr std::size_t kWindow = 1024;

    // jobs 0: no threads; Take works each moment out itself. The list must
    // stay unchanged while this lives. videoTime: where videos' moments come
    // from; photoFormats: which photos are read for an EXIF date.
    MomentLookahead(const CFileList& files, VideoTime videoTime, unsigned jobs,
                    std::size_t window = kWindow, PhotoFormats photoFormats = PhotoFormats::Common);
    ~MomentLookahead();
    MomentLookahead(const MomentLookahead&) = delete;
    MomentLookahead& operator=(const MomentLookahead&) = delete;

    // The moment of file index; the loop takes each index once, in order.
    ShotMoment Take(std::size_t index);

    // The pool size that fits this machine when the user names none.
    static unsigned DefaultJobs();
    // The pool size of a run over fileCount files: none for a small run.
    static unsigned JobsFor(std::optional<unsigned> requested, std::size_t fileCount);

private:
    void Work();

    const CFileList& m_files;
    const VideoTime m_videoTime;
    const PhotoFormats m_photoFormats;
    const std::size_t m_window;
    std::vector<std::optional<ShotMoment>> m_slots;  // file i in slot i % window
    std::mutex m_mutex;
    std::condition_variable m_ready;  // a slot was filled
    std::condition_variable m_room;   // the loop took a file, or the pool stops
    std::size_t m_next = 0;           // the next file a thread works out
    std::size_t m_taken = 0;          // files below this were taken by the loop
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace tolvane
