#include "shell/defaults_menu.h"

#include <algorithm>

#include "numeric/numtext.h"
#include "screen/menu.h"

namespace tarq {

namespace {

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

// One item of the menu: its name, the text of its value, how Left and
// Right change the text, and how the text is stored back. An item that is
// an input of the calculation is stored only when its text was changed,
// and then makes the last calculation invalid: a gain exponent changed
// and changed back keeps its exact value.
struct DefaultsRow {
  const char* Name;
  bool CalculationInput;
  std::string (*Text)(const Settings& s);
  void (*Change)(Console& console, std::string& text, bool left);
  void (*Store)(const std::string& text, Settings& s);
};

const DefaultsRow kRows[] = {
    {"Gain Exponent", true, [](const Settings& s) { return FixedText(s.GainExponent, 0, 2); },
     ChangeGainExponent, [](const std::string& t, Settings& s) { s.GainExponent = RealValue(t); }},
    {"Axis line type", false,
     [](const Settings& s) {
       return std::string(kLineTypes[std::clamp(s.AxisLineType, 0, kLineTypeCount - 1)]);
     },
     [](Console&, std::string& t, bool left) {
       const int step = left ? kLineTypeCount - 1 : 1;
       t = kLineTypes[(LineTypeIndex(t) + step) % kLineTypeCount];
     },
     [](const std::string& t, Settings& s) { s.AxisLineType = LineTypeIndex(t); }},
    {"Number of Loci", true, [](const Settings& s) { return IntText(s.NumberOfLoci); },
     ChangeNumberOfLoci,
     [](const std::string& t, Settings& s) { s.NumberOfLoci = static_cast<int>(IntegerValue(t)); }},
    {"Epson Print mode", false, [](const Settings& s) { return IntText(s.PrintMode); },
     [](Console&, std::string& t, bool left) {
       long long mode = IntegerValue(t) + (left ? 1 : -1);
       if (mode > 4) mode = 1;
       if (mode < 1) mode = 4;
       t = IntText(mode);
     },
     [](const std::string& t, Settings& s) { s.PrintMode = static_cast<int>(IntegerValue(t)); }},
    {"Orientation", false,
     [](const Settings& s) { return std::string(s.Orientation ? kHorizontal : kVertical); },
     [](Console&, std::string& t, bool) { Toggle(t, kHorizontal, kVertical); },
     [](const std::string& t, Settings& s) { s.Orientation = t == kHorizontal; }},
    {"Size of loci", false, [](const Settings& s) { return IntText(s.LociSize); },
     [](Console&, std::string& t, bool left) {
       t = IntText(std::clamp(IntegerValue(t) + (left ? 1 : -1), 1LL, 25LL));
     },
     [](const std::string& t, Settings& s) { s.LociSize = static_cast<int>(IntegerValue(t)); }},
    {"Unit Circle", false,
     [](const Settings& s) { return std::string(s.UnitCircle ? kCircle : kNoCircle); },
     [](Console&, std::string& t, bool) { Toggle(t, kCircle, kNoCircle); },
     [](const std::string& t, Settings& s) { s.UnitCircle = t != kNoCircle; }},
    {"Printer Aspect", false,
     [](const Settings& s) { return std::string(s.PrinterAspect ? kForced : kVariable); },
     [](Console&, std::string& t, bool) { Toggle(t, kForced, kVariable); },
     [](const std::string& t, Settings& s) { s.PrinterAspect = t == kForced; }},
};

}  // namespace

const int DefaultsItems = static_cast<int>(std::size(kRows));

DefaultsTexts SettingsTexts(const Settings& s) {
  DefaultsTexts texts;
  for (const DefaultsRow& row : kRows) texts.push_back(row.Text(s));
  return texts;
}

void ChangeDefault(Console& console, DefaultsTexts& texts, int item, bool left) {
  if (item < 1 || item > DefaultsItems) return;
  kRows[item - 1].Change(console, texts[item - 1], left);
}

namespace {

void DrawItems(Console& console, const DefaultsTexts& texts, int current) {
  // The blanks after a value wipe what a longer earlier value left behind.
  DrawMenuItems(
      console, {10, 10}, DefaultsItems, current, [](int i) { return kRows[i - 1].Name; },
      [&](int i) { return " : " + texts[i - 1] + "         "; });
}

// Stores the texts back into the settings, clearing LociValid where the
// calculation's own inputs changed.
void StoreTexts(const DefaultsTexts& texts, const DefaultsTexts& opening, ProgramState& state) {
  for (int i = 0; i < DefaultsItems; ++i) {
    const DefaultsRow& row = kRows[i];
    if (row.CalculationInput && texts[i] == opening[i]) continue;
    row.Store(texts[i], state.Set);
    if (row.CalculationInput) state.LociValid = false;
  }
}

}  // namespace

void DefaultsMenu(Platform& p, ProgramState& state) {
  Console& console = p.console;
  DefaultsTexts texts = SettingsTexts(state.Set);
  const DefaultsTexts opening = texts;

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
  StoreTexts(texts, opening, state);
}

}  // namespace tarq
