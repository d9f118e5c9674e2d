#include "batch/batch_options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "batch/design_options.h"

namespace tarq {

namespace {

// from_chars calls a number below the normal range out of range in the
// extended build, though the build holds it (the shortest text of such a
// value is "4e-4951"): strtold reads it. A true overflow or a number
// below even the subnormal range stays refused.
std::optional<Float> Subnormal(const std::string& text) {
  char* end = nullptr;
  const long double v = std::strtold(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v) || v == 0 ||
      std::fabs(v) >= std::numeric_limits<Float>::min())
    return std::nullopt;
  return static_cast<Float>(v);
}

std::optional<Float> Number(std::string_view text) { return ParseNumber(text); }

// What an option's value is checked as before Apply sees it.
enum class Takes { Nothing, Value, Path };

// One option of the command line: its name, the name of its value in the
// help (none for a switch), its help line and what it does. A Path option
// is an output: its value is a path, "-" standard output, stored in `Out`.
struct OptionRow {
  const char* Name;
  const char* ValueName;
  const char* Help;
  Takes Arg;
  // Applies the value; false with `why` (after "--name: ") when refused.
  bool (*Apply)(BatchOptions& o, const std::string& value, std::string& why);
  std::optional<std::string> BatchOptions::*Out = nullptr;
};

bool NotANumber(const std::string& value, std::string& why) {
  why = "'" + value + "' is not a number";
  return false;
}

bool Accept(BatchOptions&, const std::string&, std::string&) { return true; }

// A text of the system, checked once all are given.
template <std::optional<std::string> SystemTexts::*Text>
bool SystemText(BatchOptions& o, const std::string& value, std::string&) {
  o.System.*Text = value;
  return true;
}

constexpr OptionRow kOptions[] = {
    {"batch", "FILE", "the transfer-function file FILE, or a system below", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string&) {
       o.Input = v;
       return true;
     }},
    {"gain", "K|auto", "gain limit instead of the file's (1 for a system), or auto", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       if (v == "auto") return ApplyDesignOption(o, "gain", v, why);
       o.Gain = Number(v);
       return o.Gain ? true : NotANumber(v, why);
     }},
    {"loci", "N", "number of loci, 4..100 (default 45)", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       const std::optional<Float> n = Number(v);
       if (!n || *n != std::floor(*n)) {
         why = "'" + v + "' is not a whole number";
         return false;
       }
       if (*n < 4 || *n > 100) {
         why = v + " is not in 4..100";
         return false;
       }
       o.Set.NumberOfLoci = static_cast<int>(*n);
       return true;
     }},
    {"exponent", "E", "gain exponent, at least 0.10 (default 1.9)", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       const std::optional<Float> e = Number(v);
       if (!e) return NotANumber(v, why);
       if (*e < Float(0.1) - Float(1e-12)) {
         why = v + " is below 0.10";
         return false;
       }
       o.Set.GainExponent = *e;
       return true;
     }},
    {"unit-circle", nullptr, "draw the unit circle; the report shows z-plane items", Takes::Nothing,
     [](BatchOptions& o, const std::string&, std::string&) {
       o.Set.UnitCircle = true;
       return true;
     }},
    {"aspect", "forced|variable|fill", "as in Defaults (forced); fill for the figure", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       if (v == "fill") {
         o.Figures.Options.FillAspect = true;
         return true;
       }
       if (v != "forced" && v != "variable") {
         why = "'" + v + "' is not forced, variable or fill";
         return false;
       }
       o.Set.PrinterAspect = v == "forced";
       return true;
     }},
    {"listing", "PATH", "the locus listing, as the File menu writes it", Takes::Path, Accept,
     &BatchOptions::Listing},
    {"kaldo", "BASE", "the KALDO files BASE.PLT .POL .LOC .ZRO", Takes::Path,
     [](BatchOptions&, const std::string& v, std::string& why) {
       if (v != "-") return true;
       why = "the KALDO files need a base name, not -";
       return false;
     },
     &BatchOptions::Kaldo},
    {"csv", "PATH", "locus points: gain,branch,re,im,zeta,wn", Takes::Path, Accept,
     &BatchOptions::Csv},
    {"json", "PATH", "system, settings, loci and analysis as JSON", Takes::Path, Accept,
     &BatchOptions::Json},
    {"png", "PATH", "the plot as the graphics screen shows it", Takes::Path, Accept,
     &BatchOptions::Png},
    {"svg", "PATH", "the same plot as vector graphics", Takes::Path, Accept, &BatchOptions::Svg},
    {"report", nullptr, "the analysis as text (the default without outputs)", Takes::Nothing,
     [](BatchOptions& o, const std::string&, std::string&) {
       o.Report = true;
       return true;
     }},
    {"at", "S", "the gain that puts a root at S (-1+2j, -0.5, 3j)", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       o.At = ParsePoint(v);
       if (!o.At) why = "'" + v + "' is not a point such as -1+2j";
       return o.At.has_value();
     }},
    // The design options (batch/design_options.h).
    {"zeta", "Z", "damping ratio at least Z, 0 < Z < 1", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       return ApplyDesignOption(o, "zeta", v, why);
     }},
    {"overshoot", "P", "step overshoot at most P percent (as zeta)", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       return ApplyDesignOption(o, "overshoot", v, why);
     }},
    {"settling", "T", "2 % settling time at most T (Re s <= -4/T)", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       return ApplyDesignOption(o, "settling", v, why);
     }},
    {"wn", "W", "natural frequency at least W", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       return ApplyDesignOption(o, "wn", v, why);
     }},
    {"sample-time", "T", "the system is discrete with sample time T", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       return ApplyDesignOption(o, "sample-time", v, why);
     }},
    {"step", "K", "the closed loop's unit-step response at gain K", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       return ApplyDesignOption(o, "step", v, why);
     }},
    {"step-csv", "PATH", "that step response as t,y", Takes::Path, Accept, &BatchOptions::StepCsv},
    {"delay", "T[,n]", "the loop delayed by T, as an order-n Pade factor (3)", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       return ApplyDesignOption(o, "delay", v, why);
     }},
    {"grid", nullptr, "the plot with zeta rays and wn circles, dotted", Takes::Nothing,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       return ApplyDesignOption(o, "grid", v, why);
     }},
    {"mark", "K", "the plot with the closed-loop poles at gain K", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       return ApplyDesignOption(o, "mark", v, why);
     }},
    // The report figure: its files, then its shape.
    {"figure", "PATH", "a report figure: .png, .svg or .pdf (repeatable)", Takes::Path,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       return ApplyFigureOption(o.Figures, "figure", v, why);
     }},
    {"title", "TEXT", "the figure's title (default the transfer function)", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       return ApplyFigureOption(o.Figures, "title", v, why);
     }},
    {"size", "WxH", "the figure's size in inches, 1..40 (default 6x4.5)", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       return ApplyFigureOption(o.Figures, "size", v, why);
     }},
    {"dpi", "N", "the PNG figure's resolution, 36..1200 (default 200)", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       return ApplyFigureOption(o.Figures, "dpi", v, why);
     }},
    {"xlim", "A,B", "the figure's real axis from A to B", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       return ApplyFigureOption(o.Figures, "xlim", v, why);
     }},
    {"ylim", "C,D", "the figure's imaginary axis from C to D", Takes::Value,
     [](BatchOptions& o, const std::string& v, std::string& why) {
       return ApplyFigureOption(o.Figures, "ylim", v, why);
     }},
    // The system instead of FILE.
    {"num", "N", "instead of FILE: N(s), highest power first, \"1 4\"", Takes::Value,
     SystemText<&SystemTexts::Num>},
    {"den", "D", "D(s) likewise, \"1 3 12 10\"", Takes::Value, SystemText<&SystemTexts::Den>},
    {"zeros", "Z", "or the zeros, a+bj with its conjugate, \"-4\"", Takes::Value,
     SystemText<&SystemTexts::Zeros>},
    {"poles", "P", "and the poles, \"0 -1+2j -1-2j\"", Takes::Value,
     SystemText<&SystemTexts::Poles>},
    {"k0", "K0", "the gain of the factored form (default 1)", Takes::Value,
     SystemText<&SystemTexts::K0>},
};

const OptionRow* Find(std::string_view name) {
  for (const OptionRow& o : kOptions)
    if (name == o.Name) return &o;
  return nullptr;
}

// Applies one option; false with `error` set when its value is refused.
bool Apply(BatchOptions& o, const OptionRow& row, const std::string& value, std::string& error) {
  std::string why;
  if (row.Arg == Takes::Path && value.empty()) why = "the path is empty";
  if (why.empty() && row.Apply(o, value, why)) {
    if (row.Out != nullptr) o.*row.Out = value;
    return true;
  }
  error = "--" + std::string(row.Name) + ": " + why;
  return false;
}

}  // namespace

std::optional<Float> ParseNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  Float value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!text.empty() && r.ec == std::errc::result_out_of_range && r.ptr == text.data() + text.size())
    return Subnormal(std::string(text));
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

bool WantsBatch(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--batch" || a.rfind("--batch=", 0) == 0) return true;
  }
  return false;
}

BatchParse ParseBatchOptions(const std::vector<std::string>& args) {
  BatchOptions o;
  o.Set = StartUpSettings();
  bool sawBatch = false, sawOutput = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0 || a.size() == 2)
      return {std::nullopt, "unexpected argument '" + a + "'"};
    std::string name = a.substr(2), value;
    const std::size_t eq = name.find('=');
    const bool inlineValue = eq != std::string::npos;
    if (inlineValue) {
      value = name.substr(eq + 1);
      name.erase(eq);
    }
    const OptionRow* row = Find(name);
    if (row == nullptr) return {std::nullopt, "unknown option '--" + name + "'"};
    if (row->Arg == Takes::Nothing && inlineValue)
      return {std::nullopt, "--" + name + " takes no value"};
    // --batch before another option takes no file: the system follows.
    const bool noFile = name == "batch" && !inlineValue &&
                        (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0);
    if (row->Arg != Takes::Nothing && !inlineValue && !noFile) {
      if (i + 1 >= args.size()) return {std::nullopt, "--" + name + " needs a value"};
      value = args[++i];
    }
    if (name == "batch") sawBatch = true;
    if (row->Out != nullptr) sawOutput = true;
    std::string error;
    if (!Apply(o, *row, value, error)) return {std::nullopt, error};
  }
  if (!o.Input.empty() && o.System.Given())
    return {std::nullopt, "a file and a system on the command line: give one"};
  if (!sawBatch || (o.Input.empty() && !o.System.Given()))
    return {std::nullopt, "--batch needs a file or a system"};
  if (std::string design = CheckDesignOptions(o); !design.empty()) return {std::nullopt, design};
  if (std::string fault = FigureRequestFault(o.Figures); !fault.empty())
    return {std::nullopt, fault};
  if (!sawOutput && o.Figures.Paths.empty()) o.Report = true;
  return {o, {}};
}

std::optional<Complex> ParsePoint(const std::string& typed) {
  std::string text;
  for (char c : typed)
    if (c != ' ') text += c;
  if (text.empty()) return std::nullopt;
  const char last = text.back();
  if (last != 'j' && last != 'i') {
    std::optional<Float> re = Number(text);
    if (!re) return std::nullopt;
    return Complex{*re, 0};
  }
  text.pop_back();
  // The imaginary part starts at the last sign that is not the first
  // character and not an exponent's.
  std::size_t split = 0;
  // Runs down to index 1, so a leading sign leaves split at 0. In "1e-3+2e-5" the minus at 7
  // follows an e and is passed over, and the plus at 4 splits the text into "1e-3" and "+2e-5".
  for (std::size_t k = text.size(); k-- > 1;)
    if ((text[k] == '+' || text[k] == '-') && text[k - 1] != 'e' && text[k - 1] != 'E') {
      split = k;
      break;
    }
  const std::string rePart = text.substr(0, split), imPart = text.substr(split);
  std::optional<Float> re = rePart.empty() ? std::optional<Float>(0) : Number(rePart);
  // A bare sign or nothing before the j means one: "j" gives 1 and "2-j" gives -1, where Number
  // would refuse the text.
  std::optional<Float> im = imPart.empty() || imPart == "+" ? std::optional<Float>(1)
                            : imPart == "-"                 ? std::optional<Float>(-1)
                                                            : Number(imPart);
  if (!re || !im) return std::nullopt;
  return Complex{*re, *im};
}

std::string BatchUsage() {
  // The option and its value, then the help from column 25 (or after two
  // blanks when the option is longer).
  std::string text = "Batch use (no terminal needed):\n";
  for (const OptionRow& o : kOptions) {
    std::string line = "  --";
    line += o.Name;
    if (o.ValueName != nullptr) {
      line += ' ';
      line += o.ValueName;
    }
    line.append(line.size() + 2 < 24 ? 24 - line.size() : 2, ' ');
    text += line;
    text += o.Help;
    text += '\n';
  }
  return text +
         "  A PATH of - is standard output. Nothing is written unless everything is.\n"
         "  Exit status: 0 done, 1 file or calculation failed, 2 usage error.\n";
}

}  // namespace tarq
