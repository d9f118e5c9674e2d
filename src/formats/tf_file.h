// The transfer-function file: the polynomial description and its gain
// limit as plain text, one value a line with a note for the human reader.
//
// With n = NumOrder and m = DenOrder the file has n + m + 5 lines:
//   " 0                          : Degree of numerator "
//   " 1.0000000000E+00     : Coeff of power 0"          (powers n down to 0)
//   " 1                          : Degree of denominator "
//   " 1.0000000000E+00     : Coeff of power 1"          (powers m down to 0)
//   " 1.0000000000E+00     : Coeff of power 0"
//   " 1.0000000000E+00     :Upper limit of gain Calculations "
// That is 1/(s + 1) with K = 1 as `tarq` writes it; `tarq87` writes
// 23-character values with four exponent digits. The reader looks only at
// the position of a line and its first word (within its first 255
// characters), so either build reads both. A word that is no number counts
// as 0, and a missing line as an empty one; an order outside 0..20 and a
// number the build cannot hold refuse the whole file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/transfer_function.h"

namespace tarq {

// What a transfer-function file holds.
struct TfFileContents {
  TransferFunction Tf;
  Float GainLimit = 0;
};

// How a file is read. As the File menu reads it, a word that is no number
// counts as 0 and a missing line as an empty one. Strictly, as the batch
// mode reads it, each value must be wholly a number of the layout (a degree
// in decimal digits, a real such as 2.5, -1.0000000000E-03 or 7), and every
// line of the layout must be there; a file either build wrote reads the
// same both ways.
enum class TfFileReading { AsTheFileMenu, Strict };

// Why a file was refused: its line (counted from 1) and the reason, as in
// "PLANT.XFR line 3: <Why>; nothing read.": "degree outside 0..20",
// "number beyond tarq's range", "number only tarq87 can hold"; strictly
// also "'x' is not a degree", "'x' is not a number", "no value" and "the
// file ends early" (the line after the last one).
struct TfFileError {
  int Line = 0;
  std::string Why;
  friend bool operator==(const TfFileError&, const TfFileError&) = default;
};

struct TfFileResult {
  TfFileContents Contents;  // meaningful only without an error
  std::optional<TfFileError> Error;
  explicit operator bool() const { return !Error; }
};

// The lines of the file for a transfer function and gain limit.
std::vector<std::string> TfFileLines(const TransferFunction& tf, Float gainLimit);

// Reads a file one line at a time, so that it never needs more of the file
// than the lines it looks at. Coefficients above the orders read keep the
// values of `start`.
class TfFileParser {
 public:
  explicit TfFileParser(const TransferFunction& start,
                        TfFileReading reading = TfFileReading::AsTheFileMenu);
  // Takes the next line; false once no further line is needed (all values
  // read, or the file refused).
  bool Take(std::string_view line);
  // The outcome, the lines not given counting as empty.
  TfFileResult Finish();

 private:
  enum class Stage { NumOrder, NumCoef, DenOrder, DenCoef, Gain, Done };
  bool Refuse(std::string why);
  std::optional<Float> Number(std::string_view word);

  TfFileReading reading_;
  TfFileResult result_;
  Stage stage_ = Stage::NumOrder;
  int power_ = 0;  // the coefficient the next line holds
  int line_ = 0;   // lines taken
};

// The whole file from lines in memory.
TfFileResult ParseTfFile(const std::vector<std::string>& lines, const TransferFunction& start);

// The whole file from lines in memory, read strictly: every value of the
// layout comes from the file.
TfFileResult ParseTfFileStrictly(const std::vector<std::string>& lines);

// Drops leading blanks, then everything from the next blank on.
void FirstWord(std::string& line);

}  // namespace tarq
