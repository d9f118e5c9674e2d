/*
 * Lets the user change the settings as a list of texts. DefaultsMenu turns the settings into
 * texts, RunMenu calls back to draw them and to alter the highlighted one, and StoreTexts parses
 * them once the menu has ended. Item order and value words must therefore agree in the name table,
 * SettingsTexts, ChangeDefault and StoreTexts.
 */
#include "shell/defaults_menu.h"

#include <algorithm>

#include "numeric/numtext.h"
#include "screen/menu.h"

namespace tarq {

namespace {

constexpr const char* kNames[DefaultsItems] = {
    "Gain Exponent", "Axis line type", "Number of Loci", "Epson Print mode",
    "Orientation",   "Size of loci",   "Unit Circle",    "Printer Aspect",
};
// The position in this list is the number stored as AxisLineType, so reordering it changes the
// meaning of stored values.
constexpr const char* kLineTypes[] = {"solid", "dotted", "centerline", "dashed"};
constexpr int kLineTypeCount = 4;

// These words are both shown and compared when the texts are stored, so both uses must go through
// the constants.
constexpr const char* kHorizontal = "horizonal";
constexpr const char* kVertical = "vertical";
constexpr const char* kCircle = "yes";
constexpr const char* kNoCircle = "none";
constexpr const char* kForced = "forced 1:1";
constexpr const char* kVariable = "variable";

// The factor of one step of the gain exponent and of a larger number of loci.
constexpr Float kStep = 1.05L;

// A text that is not in the list counts as entry 0, solid.
int LineTypeIndex(const std::string& text) {
  for (int i = 0; i < kLineTypeCount; ++i)
    if (text == kLineTypes[i]) return i;
  return 0;
}

void Beep(Console& console) { console.Write("\a"); }

void ChangeGainExponent(Console& console, std::string& text, bool left) {
  if (left && text == "0.10") {
    // 0.10 x 1.05 is 0.105, which two decimals would round back to 0.10.
    text = "0.11";
    return;
  }
  const Float value = RealValue(text);
  const std::string next = FixedText(left ? value * kStep : value / kStep, 0, 2);
  // A result that is too long is dropped and the old text stays. Twenty characters leave 17 before
  // the point and two decimals.
  if (next.size() > MaxValueText) {
    Beep(console);
    return;
  }
  text = next;
}

// Keeps the count within 4..100 and rounds it to a whole number. Left takes 15 to 16, then 16 x
// 1.05 = 16.8 to 17; Left at 100 gives 105, which is cut to 100 with a bell.
void ChangeNumberOfLoci(Console& console, std::string& text, bool left) {
  Float value = RealValue(text);
  // Small counts step by one, larger ones by 5 percent.
  if (value <= 15)
    value += left ? 1 : -1;
  else
    value = left ? value * kStep : value / kStep;
  if (value > 100) {
    value = 100;
    Beep(console);
  } else if (value < 4) {
    value = 4;
    Beep(console);
  }
  text = IntText(static_cast<long long>(RoundHalf(value)));
}

// Any text other than a becomes a, so both arrow keys do the same.
void Toggle(std::string& text, const char* a, const char* b) { text = text == a ? b : a; }

}  // namespace

// The gain exponent is shortened to two decimals here, so its text may differ from the stored
// value. An axis line type outside the list is moved to the nearest valid entry before it is used
// as an index.
DefaultsTexts SettingsTexts(const Settings& s) {
  return {
      FixedText(s.GainExponent, 0, 2),
      kLineTypes[std::clamp(s.AxisLineType, 0, kLineTypeCount - 1)],
      IntText(s.NumberOfLoci),
      IntText(s.PrintMode),
      s.Orientation ? kHorizontal : kVertical,
      IntText(s.LociSize),
      s.UnitCircle ? kCircle : kNoCircle,
      s.PrinterAspect ? kForced : kVariable,
  };
}

void ChangeDefault(Console& console, DefaultsTexts& texts, int item, bool left) {
  // The text is picked before the switch, so item must already be within 1..8.
  std::string& text = texts[item - 1];
  switch (item) {
    case 1:
      ChangeGainExponent(console, text, left);
      break;
    case 2: {
      // Stepping back is done by adding 3 modulo 4, which avoids a negative index: from solid, (0
      // + 3) % 4 = 3 is dashed.
      const int step = left ? kLineTypeCount - 1 : 1;
      text = kLineTypes[(LineTypeIndex(text) + step) % kLineTypeCount];
      break;
    }
    case 3:
      ChangeNumberOfLoci(console, text, left);
      break;
    case 4: {
      // The print mode wraps around instead of stopping: Left from 4 gives 5 and then 1, Right
      // from 1 gives 0 and then 4.
      long long mode = IntegerValue(text) + (left ? 1 : -1);
      if (mode > 4) mode = 1;
      if (mode < 1) mode = 4;
      text = IntText(mode);
      break;
    }
    case 5:
      Toggle(text, kHorizontal, kVertical);
      break;
    case 6:
      // The size stops at 1 and 25, without a bell.
      text = IntText(std::clamp(IntegerValue(text) + (left ? 1 : -1), 1LL, 25LL));
      break;
    case 7:
      Toggle(text, kCircle, kNoCircle);
      break;
    case 8:
      Toggle(text, kForced, kVariable);
      break;
    default:
      break;
  }
}

namespace {

void DrawItems(Console& console, const DefaultsTexts& texts, int current) {
  for (int i = 1; i <= DefaultsItems; ++i) {
    console.GotoXY(10, 10 + i);
    if (i == current)
      console.HighVideo();
    else
      console.LowVideo();
    console.Write(kNames[i - 1]);
    console.LowVideo();
    // The blanks wipe what a longer earlier value left behind.
    console.Write(" : " + texts[i - 1] + "         ");
  }
  // Leaves the cursor on the highlighted item after the whole list has been redrawn.
  console.GotoXY(10, 10 + current);
}

// Stores the texts back into the settings, clearing LociValid where the
// calculation's own inputs changed.
void StoreTexts(const DefaultsTexts& texts, const std::string& openingGain, ProgramState& state) {
  Settings& s = state.Set;
  // Storing an untouched text would round the exponent: 1.234 is shown as 1.23 and would come back
  // as 1.23.
  if (texts[0] != openingGain) {
    s.GainExponent = RealValue(texts[0]);
    state.LociValid = false;
  }
  s.AxisLineType = LineTypeIndex(texts[1]);
  const int loci = static_cast<int>(IntegerValue(texts[2]));
  // The comparison needs the old count, so it must come before the assignment.
  if (loci != s.NumberOfLoci) state.LociValid = false;
  s.NumberOfLoci = loci;
  s.PrintMode = static_cast<int>(IntegerValue(texts[3]));
  s.Orientation = texts[4] == kHorizontal;
  s.LociSize = static_cast<int>(IntegerValue(texts[5]));
  s.UnitCircle = texts[6] != kNoCircle;
  s.PrinterAspect = texts[7] == kForced;
}

}  // namespace

void DefaultsMenu(Platform& p, ProgramState& state) {
  Console& console = p.console;
  DefaultsTexts texts = SettingsTexts(state.Set);
  // Taken before any key is handled, as the reference for StoreTexts.
  const std::string openingGain = texts[0];

  console.ClrScr();
  console.GotoXY(15, 5);
  console.HighVideo();
  console.WriteLn("        A L T E R   D E F A U L T S ");
  console.LowVideo();
  console.WriteLn();
  console.WriteLn("                Select item with up/down arrow keys ");
  console.WriteLn("               alter item with left/right arrow keys");
  console.WriteLn("                   <ENTER> or ESC will quit ");

  // Enter and Esc alike leave the menu.
  MenuState menu{DefaultsItems, 1, MenuArrows::UpDownMove};
  (void)RunMenu(
      p.keyboard, menu, [&](int current) { DrawItems(console, texts, current); },
      [&](int current, bool left) { ChangeDefault(console, texts, current, left); });

  console.NormVideo();
  console.ClrScr();
  StoreTexts(texts, openingGain, state);
}

}  // namespace tarq
