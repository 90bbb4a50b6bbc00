#pragma once

namespace tolvane {

// Lowers the calling thread's scheduling priority (raises its nice value by
// steps), so that it runs only when a higher one does not need the core.
// A thread that cannot be lowered goes on as it is.
void LowerThisThreadsPriority(int steps);

}  // namespace tolvane
