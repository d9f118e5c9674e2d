// The main menu and the program's main loop.
#pragma once

#include <string>

#include "formats/tf_file.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace tarq {

inline constexpr int MainMenuItems = 9;
inline constexpr int CalcAndPlotItem = 3;
inline constexpr int QuitItem = 9;

// Shows the menu with `choice` highlighted until Enter (choice is the item)
// or ESC (choice becomes Quit). Leaves the screen cleared, attribute normal.
void MainMenu(Console& console, Keyboard& keyboard, int& choice);

// Start-up values, the main loop and the closing banner. Returns the exit
// code; the fatal ends of the screens unwind to here with theirs. With a
// start file, that transfer-function file is read first, as the File menu
// reads it; a file that cannot be read shows the reader's message and the
// program goes on with the start-up function.
int RunTarq(Platform& platform, const std::string& startFile = {});
// The same on a state the caller owns (and may look at afterwards).
int RunTarqOn(Platform& platform, ProgramState& state, const std::string& startFile = {});
// Starts with a system given on the command line, as if it had been read
// from a file: the highlight on "Calc & Plot".
int RunTarqOn(Platform& platform, ProgramState& state, const TfFileContents& startSystem);

// False where the extended build finds no 80-bit extended type to compute in.
bool CoprocessorPresent();

}  // namespace tarq
