#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane {

void LowerThisThreadsPriority(int steps) {
    // On Linux a thread's nice value is its own: PRIO_PROCESS with the
    // thread's id changes only that thread.
    const id_t thread = static_cast<id_t>(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, thread);
    if (now == -1 && errno != 0) return;
    setpriority(PRIO_PROCESS, thread, now + steps);
}

}  // namespace tolvane
