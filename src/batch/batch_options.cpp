#include "batch/batch_options.h"

#include <charconv>
#include <cmath>

namespace tarq {

namespace {

// A whole text that is one finite number, "" is none.
std::optional<Float> Number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  Float value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

enum class Takes { Nothing, Value };

struct OptionInfo {
  const char* Name;
  Takes Arg;
};

constexpr OptionInfo kOptions[] = {
    {"batch", Takes::Value},         {"gain", Takes::Value},
    {"loci", Takes::Value},          {"exponent", Takes::Value},
    {"unit-circle", Takes::Nothing}, {"aspect", Takes::Value},
    {"listing", Takes::Value},       {"kaldo", Takes::Value},
    {"csv", Takes::Value},           {"json", Takes::Value},
    {"png", Takes::Value},           {"svg", Takes::Value},
    {"report", Takes::Nothing},      {"at", Takes::Value},
    {"figure", Takes::Value},        {"title", Takes::Value},
    {"size", Takes::Value},          {"dpi", Takes::Value},
    {"xlim", Takes::Value},          {"ylim", Takes::Value},
};

const OptionInfo* Find(std::string_view name) {
  for (const OptionInfo& o : kOptions)
    if (name == o.Name) return &o;
  return nullptr;
}

// Applies one option; false with `error` set when its value is refused.
bool Apply(BatchOptions& o, const std::string& name, const std::string& value, std::string& error) {
  auto bad = [&](const std::string& why) {
    error = "--" + name + ": " + why;
    return false;
  };
  bool figure = false;
  std::string why;
  if (!ApplyFigureOption(o.Figures, name, value, why, figure)) return bad(why);
  if (figure) return true;
  if (name == "batch") {
    o.Input = value;
  } else if (name == "gain") {
    o.Gain = Number(value);
    if (!o.Gain) return bad("'" + value + "' is not a number");
  } else if (name == "loci") {
    std::optional<Float> n = Number(value);
    if (!n || *n != std::floor(*n)) return bad("'" + value + "' is not a whole number");
    if (*n < 4 || *n > 100) return bad(value + " is not in 4..100");
    o.Loci = static_cast<int>(*n);
  } else if (name == "exponent") {
    o.Exponent = Number(value);
    if (!o.Exponent) return bad("'" + value + "' is not a number");
    if (*o.Exponent < Float(0.1) - Float(1e-12)) return bad(value + " is below 0.10");
  } else if (name == "unit-circle") {
    o.UnitCircle = true;
  } else if (name == "aspect") {
    // fill is the report figure's: its frame filled instead of equal scales.
    if (value == "fill") {
      o.Figures.Options.FillAspect = true;
      return true;
    }
    if (value != "forced" && value != "variable")
      return bad("'" + value + "' is not forced, variable or fill");
    o.ForcedAspect = value == "forced";
  } else if (name == "report") {
    o.Report = true;
  } else if (name == "at") {
    o.At = ParsePoint(value);
    if (!o.At) return bad("'" + value + "' is not a point such as -1+2j");
  } else {
    std::optional<std::string>* target = name == "listing" ? &o.Listing
                                         : name == "kaldo" ? &o.Kaldo
                                         : name == "csv"   ? &o.Csv
                                         : name == "json"  ? &o.Json
                                         : name == "png"   ? &o.Png
                                                           : &o.Svg;
    if (value.empty()) return bad("the path is empty");
    if (name == "kaldo" && value == "-") return bad("the KALDO files need a base name, not -");
    *target = value;
  }
  return true;
}

}  // namespace

bool WantsBatch(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--batch" || a.rfind("--batch=", 0) == 0) return true;
  }
  return false;
}

BatchParse ParseBatchOptions(const std::vector<std::string>& args) {
  BatchOptions o;
  bool sawBatch = false;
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
    const OptionInfo* info = Find(name);
    if (info == nullptr) return {std::nullopt, "unknown option '--" + name + "'"};
    if (info->Arg == Takes::Nothing && inlineValue)
      return {std::nullopt, "--" + name + " takes no value"};
    if (info->Arg == Takes::Value && !inlineValue) {
      if (i + 1 >= args.size()) return {std::nullopt, "--" + name + " needs a value"};
      value = args[++i];
    }
    if (name == "batch") sawBatch = true;
    std::string error;
    if (!Apply(o, name, value, error)) return {std::nullopt, error};
  }
  if (!sawBatch || o.Input.empty()) return {std::nullopt, "--batch needs a file"};
  if (std::string fault = FigureRequestFault(o.Figures); !fault.empty())
    return {std::nullopt, fault};
  if (!o.Listing && !o.Kaldo && !o.Csv && !o.Json && !o.Png && !o.Svg && o.Figures.Paths.empty())
    o.Report = true;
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
  for (std::size_t k = text.size(); k-- > 1;)
    if ((text[k] == '+' || text[k] == '-') && text[k - 1] != 'e' && text[k - 1] != 'E') {
      split = k;
      break;
    }
  const std::string rePart = text.substr(0, split), imPart = text.substr(split);
  std::optional<Float> re = rePart.empty() ? std::optional<Float>(0) : Number(rePart);
  std::optional<Float> im = imPart.empty() || imPart == "+" ? std::optional<Float>(1)
                            : imPart == "-"                 ? std::optional<Float>(-1)
                                                            : Number(imPart);
  if (!re || !im) return std::nullopt;
  return Complex{*re, *im};
}

std::string BatchUsage() {
  return "Batch use (no terminal needed):\n"
         "  --batch FILE          read the transfer-function file FILE and calculate\n"
         "  --gain K              gain limit instead of the file's\n"
         "  --loci N              number of loci, 4..100 (default 45)\n"
         "  --exponent E          gain exponent, at least 0.10 (default 1.9)\n"
         "  --unit-circle         draw the unit circle; the report shows z-plane items\n"
         "  --aspect forced|variable  plot aspect as in the Defaults menu (forced)\n"
         "  --listing PATH        the locus listing, as the File menu writes it\n"
         "  --kaldo BASE          the KALDO files BASE.PLT .POL .LOC .ZRO\n"
         "  --csv PATH            locus points: gain,branch,re,im,zeta,wn\n"
         "  --json PATH           system, settings, loci and analysis as JSON\n"
         "  --png PATH            the plot as the graphics screen shows it\n"
         "  --svg PATH            the same plot as vector graphics\n"
         "  --report              the analysis as text (the default without outputs)\n"
         "  --figure PATH         the root locus as a report figure: .png, .svg or .pdf\n"
         "                        (may be given more than once)\n"
         "  --title TEXT          the figure's title (default the transfer function)\n"
         "  --size WxH            the figure's size in inches, 1..40 (default 6x4.5)\n"
         "  --dpi N               the PNG figure's resolution, 36..1200 (default 200)\n"
         "  --aspect fill         the figure fills its frame instead of equal scales\n"
         "  --xlim A,B --ylim C,D the figure's window instead of one that holds the locus\n"
         "  --at S                the gain that puts a root at S (-1+2j, -0.5, 3j)\n"
         "  A PATH of - is standard output. Nothing is written unless everything is.\n"
         "  Exit status: 0 done, 1 file or calculation failed, 2 usage error.\n";
}

}  // namespace tarq
