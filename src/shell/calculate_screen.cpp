// The "Calc" screens: the texts around the locus calculation.
//
// The main loop puts the cursor at column 10, row 10 of a cleared screen.
// A refusal is one line and a key wait. Otherwise a header names the gain
// limit, a progress line at column 10, row 12 is rewritten in place for
// every gain step, and the zero search adds its retry lines below it.
#include "shell/calculate_screen.h"

#include "numeric/numtext.h"
#include "state/calculation.h"

namespace tarq {

namespace {

class ProgressLines : public LocusObserver {
 public:
  explicit ProgressLines(Console& console) : console_(console) {}

  void GainStep(Float gain, Float completion) override {
    console_.GotoXY(10, 12);
    console_.Write("At current calculation gain = " + FixedText(gain, 4, 1) + " which is " +
                   FixedText(completion, 2, 1) + "% of completion");
  }

  void ZeroSearchFailed(int tries) override {
    if (tries == 0) {
      console_.WriteLn();
      console_.WriteLn("Failed to find all roots.  Repeating with a new");
      console_.Write("inital guess");
    }
    if (tries == 5) {
      console_.WriteLn();
      console_.WriteLn("Introducing asymmetry ");
    }
    console_.Write(".");
  }

 private:
  Console& console_;
};

void Refuse(Platform& p, const char* text) {
  p.console.Write(text);
  p.console.WriteLn();
  WaitForKey(p.keyboard);
}

}  // namespace

bool CalculateLoci(Platform& p, ProgramState& state) {
  if (const char* refusal = CalculationRefusal(CheckCalculation(state))) {
    Refuse(p, refusal);
    return false;
  }
  Console& console = p.console;
  console.Write("Calculations can take some time. Gain will go to " +
                FixedText(state.GainLimit, 4, 1));
  console.WriteLn();
  ProgressLines progress(console);
  const LocusStatus status = CalculateOnState(state, progress);
  if (status == LocusStatus::ZerosIncomplete) {
    console.WriteLn();
    console.WriteLn("Not all zeros could be found; the plot shows the ones found.");
    WaitForKey(p.keyboard);
  }
  return RanToEnd(status);
}

}  // namespace tarq
