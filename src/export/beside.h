// Work done beside the caller: the exports build independent texts at once.
#pragma once

#include <future>
#include <system_error>
#include <type_traits>

namespace tarq {

// Work that needs nothing but what it is given, done on a thread of its
// own while the caller goes on; when the caller has nothing to do
// meanwhile (`overlaps` false), or where no thread can be started, it is
// done when asked for.
template <class Work>
std::future<std::invoke_result_t<Work>> Beside(Work work, bool overlaps = true) {
  try {
    if (overlaps) return std::async(std::launch::async, work);
  } catch (const std::system_error&) {
  }
  return std::async(std::launch::deferred, work);
}

}  // namespace tarq
