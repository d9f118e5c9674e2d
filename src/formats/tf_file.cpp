#include "formats/tf_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "numeric/numtext.h"

namespace tarq {

namespace {

// The longest line the reader looks into.
constexpr std::size_t kLineLength = 255;

// " n" and the note of an order line.
std::string OrderLine(int order, const char* note) {
  std::string line(1, ' ');
  line += IntText(order);
  line += "                          : ";
  line += note;
  return line;
}

std::string CoefficientLine(Float value, int power) {
  return ComplexField(value) + "     : Coeff of power " + IntText(power);
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// The word is written as an integer (sign, then digits or "$" and hex
// digits), whether or not its value fits.
bool LooksLikeInteger(std::string_view w) {
  std::size_t i = 0;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  bool hex = i < w.size() && w[i] == '$';
  if (hex) ++i;
  if (i == w.size()) return false;
  for (; i < w.size(); ++i)
    if (hex ? !std::isxdigit(static_cast<unsigned char>(w[i])) : !IsDigitChar(w[i])) return false;
  return true;
}

// A digit other than 0 before the exponent: the value is not 0.
bool NonZeroMantissa(std::string_view w) {
  for (char c : w) {
    if (c == 'e' || c == 'E') break;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

// Whether the widest type of the machine holds the value (as a number
// written by the other build may be held there and not here).
bool ExtendedHolds(std::string_view w) {
  const std::string text(w);
  const long double v = std::strtold(text.c_str(), nullptr);
  return std::isfinite(v) && (v != 0 || !NonZeroMantissa(w));
}

// A degree as the layout writes it: decimal digits, a sign allowed.
bool IsDecimalInteger(std::string_view w) {
  if (!w.empty() && (w.front() == '+' || w.front() == '-')) w.remove_prefix(1);
  return !w.empty() && std::all_of(w.begin(), w.end(), IsDigitChar);
}

// A word of the file as a message quotes it: control characters as "?",
// a long word cut.
std::string Quoted(std::string_view word) {
  constexpr std::size_t kShown = 24;
  std::string text = "'";
  for (char c : word.substr(0, kShown))
    text += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  if (word.size() > kShown) text += "...";
  return text + "'";
}

std::string WordOf(std::string_view line) {
  std::string word(line.substr(0, kLineLength));
  FirstWord(word);
  return word;
}

}  // namespace

std::vector<std::string> TfFileLines(const TransferFunction& tf, Float gainLimit) {
  std::vector<std::string> lines;
  lines.push_back(OrderLine(tf.NumOrder, "Degree of numerator "));
  for (int p = tf.NumOrder; p >= 0; --p) lines.push_back(CoefficientLine(tf.NumCoef[p].Re, p));
  lines.push_back(OrderLine(tf.DenOrder, "Degree of denominator "));
  for (int p = tf.DenOrder; p >= 0; --p) lines.push_back(CoefficientLine(tf.DenCoef[p].Re, p));
  lines.push_back(ComplexField(gainLimit) + "     :Upper limit of gain Calculations ");
  return lines;
}

TfFileParser::TfFileParser(const TransferFunction& start, TfFileReading reading)
    : reading_(reading) {
  result_.Contents.Tf = start;
}

bool TfFileParser::Refuse(std::string why) {
  result_.Error = TfFileError{line_, std::move(why)};
  stage_ = Stage::Done;
  return false;
}

// The value of a coefficient or gain word; nullopt when the file is
// refused for it.
std::optional<Float> TfFileParser::Number(std::string_view word) {
  if (reading_ == TfFileReading::Strict && !HasRealForm(word)) {
    Refuse(word.empty() ? "no value" : Quoted(word) + " is not a number");
    return std::nullopt;
  }
  if (std::optional<Float> v = ParseReal(word)) {
    if (*v != 0 || !NonZeroMantissa(word)) return v;  // else it fell below the range
  } else if (!HasRealForm(word)) {
    return Float{0};  // no number at all counts as 0
  }
  if (!NeedsExtendedFloat && ExtendedHolds(word))
    Refuse("number only tarq87 can hold");
  else
    Refuse("number beyond " + std::string(BuildName) + "'s range");
  return std::nullopt;
}

bool TfFileParser::Take(std::string_view line) {
  if (stage_ == Stage::Done) return false;
  ++line_;
  const std::string word = WordOf(line);
  TransferFunction& tf = result_.Contents.Tf;
  auto order = [&](int& to) {
    if (reading_ == TfFileReading::Strict && !IsDecimalInteger(word))
      return Refuse(word.empty() ? "no value" : Quoted(word) + " is not a degree");
    std::optional<long long> v = ParseInteger(word);
    if (!v && !LooksLikeInteger(word)) v = 0;
    if (!v || *v < 0 || *v > MaxOrder) return Refuse("degree outside 0..20");
    to = static_cast<int>(*v);
    power_ = to;
    return true;
  };
  auto coefficient = [&](ComplexVector& coef, Stage next) {
    std::optional<Float> v = Number(word);
    if (!v) return false;
    coef[power_] = Complex{*v, 0};
    if (power_-- == 0) stage_ = next;
    return true;
  };
  switch (stage_) {
    case Stage::NumOrder:
      if (!order(tf.NumOrder)) return false;
      stage_ = Stage::NumCoef;
      return true;
    case Stage::NumCoef:
      return coefficient(tf.NumCoef, Stage::DenOrder);
    case Stage::DenOrder:
      if (!order(tf.DenOrder)) return false;
      stage_ = Stage::DenCoef;
      return true;
    case Stage::DenCoef:
      return coefficient(tf.DenCoef, Stage::Gain);
    case Stage::Gain:
      if (std::optional<Float> v = Number(word)) {
        result_.Contents.GainLimit = *v;
        stage_ = Stage::Done;
      }
      return false;
    case Stage::Done:
      break;
  }
  return false;
}

TfFileResult TfFileParser::Finish() {
  if (reading_ == TfFileReading::Strict && stage_ != Stage::Done) {
    ++line_;
    Refuse("the file ends early");
  }
  while (Take({})) {
  }
  return result_;
}

TfFileResult ParseTfFile(const std::vector<std::string>& lines, const TransferFunction& start) {
  TfFileParser parser(start);
  for (const std::string& line : lines)
    if (!parser.Take(line)) break;
  return parser.Finish();
}

TfFileResult ParseTfFileStrictly(const std::vector<std::string>& lines) {
  TransferFunction start;
  InitTransferFunction(start);
  TfFileParser parser(start, TfFileReading::Strict);
  for (const std::string& line : lines)
    if (!parser.Take(line)) break;
  return parser.Finish();
}

void FirstWord(std::string& line) {
  std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) {
    line.clear();
    return;
  }
  std::size_t end = line.find(' ', start);
  line = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace tarq
