/*
 * Looks a name up in the process or in a map; unset and empty both give nullopt.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace tarq {

std::optional<std::string> ProcessEnvironment::Get(const std::string& name) const {
  const char* v = std::getenv(name.c_str());
  if (v == nullptr || *v == '\0') return std::nullopt;
  // Copied, because a later change to the environment may overwrite getenv's storage.
  return std::string(v);
}

std::optional<std::string> MapEnvironment::Get(const std::string& name) const {
  auto it = vars_.find(name);
  if (it == vars_.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

}  // namespace tarq
