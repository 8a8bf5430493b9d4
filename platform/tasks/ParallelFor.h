#pragma once
// Work shared out over a few threads: body(i, worker) runs once for every i in [0, count), the
// calling thread (worker 0) and `helpers` more threads (workers 1..helpers) each taking the next
// index left, so long and short items even out. Returns when every index has run. A worker's
// number lets the body keep scratch buffers of its own (one per worker, indexed by it).
//
// `meanwhile`, when given, runs on the calling thread once the helpers have started and before it
// takes indexes itself: work of its own that overlaps theirs.

#include <cstddef>
#include <functional>

namespace pw {

void ParallelFor(std::size_t count, int helpers,
                 const std::function<void(std::size_t index, int worker)>& body,
                 const std::function<void()>& meanwhile = {});

}  // namespace pw
