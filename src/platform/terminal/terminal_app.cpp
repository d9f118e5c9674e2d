#include "platform/terminal/terminal_app.h"

#include <cstdio>

namespace tarq {

int RunOnTerminal(const std::function<int(Platform&)>&) {
  std::fputs("tarq: the terminal front end is not built yet\n", stderr);
  return 1;
}

}  // namespace tarq
