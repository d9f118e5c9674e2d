/*
 * Runs one screen function on a platform built anew for each call, so that console, state and
 * files carry over between calls while the keys start afresh.
 */
#include "support/screen_fixture.h"

namespace tarq::test {

ProgramState ScreenFixture::StartUpState() {
  ProgramState s;
  InitProgramState(s);
  return s;
}

bool ScreenFixture::Run(const Keys& keys,
                        const std::function<void(Platform&, ProgramState&)>& screen) {
  ScriptedKeyboard keyboard(console, keys.Codes);
  // Reading the pointer here lets a test switch file services between runs.
  Platform p{console, keyboard, clock, env, display, printer, *files};
  bool finished = true;
  try {
    screen(p, state);
  } catch (const ScriptExhausted&) {
    finished = false;
  }
  keysLeft = keyboard.Remaining();
  return finished;
}

}  // namespace tarq::test
