#include "platform/thread_priority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace tolvane {
namespace {

int NiceOf(pid_t thread) { return getpriority(PRIO_PROCESS, static_cast<id_t>(thread)); }

// Only the calling thread steps back; the thread that started it keeps its
// priority.
TEST(ThreadPriority, LowersOnlyTheCallingThread) {
    const int before = NiceOf(gettid());
    int inside = 0;
    int insideBefore = 0;
    std::thread worker([&] {
        insideBefore = NiceOf(gettid());
        LowerThisThreadsPriority(3);
        inside = NiceOf(gettid());
    });
    worker.join();
    EXPECT_EQ(insideBefore, before);
    EXPECT_EQ(inside, std::min(before + 3, 19));
    EXPECT_EQ(NiceOf(gettid()), before);
}

}  // namespace
}  // namespace tolvane
