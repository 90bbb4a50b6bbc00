#pragma once

#include <chrono>
#include <cstddef>

namespace tolvane {

// The files (or groups kept together) per batch of a journalled run, and
// the acts per batch of an undo: the first batch holds kFirstActBatch, each
// further one kActBatchGrowth times its forerunner's, up to
// kLargestActBatch. A small first batch lets a run begin at once;
// large later ones make the journal's syncs few (6 for 10,000 files, and
// one at the end). The largest stays at a couple of thousand: every file
// planned holds its names and acts until its batch is done, and memory the
// process touches for the first time costs a page fault, some 14 µs on a
// virtual machine, about what a rename takes (on two virtual cores, 8,192
// files a batch touched 1,500 pages more than 2,048 and made a warm run of
// 10,000 files 15% slower, far more than the three syncs it saved). A batch
// whose names took longer than kActBatchTime to work out ends there, so
// that the progress moves on a slow disk too.
constexpr std::size_t kFirstActBatch = 256;
constexpr std::size_t kActBatchGrowth = 8;
constexpr std::size_t kLargestActBatch = 2048;
constexpr std::chrono::milliseconds kActBatchTime{500};

}  // namespace tolvane
