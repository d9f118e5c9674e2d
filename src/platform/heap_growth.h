// How the heap grows when a run works on several threads at once.
//
// Each thread allocates from a heap of its own, and by default such a
// heap is extended a page at a time, each step a change of the memory map
// that the other threads' page faults wait for. A run that starts threads
// which allocate as they go (the analysis, the branch numbering) grows the
// heaps in steps of a few megabytes instead: address space only, the pages
// are taken when they are first written.
#pragma once

namespace tarq {

void GrowHeapsInLargeSteps();

}  // namespace tarq
