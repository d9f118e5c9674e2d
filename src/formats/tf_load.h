// Reading a named transfer-function file, with the one-line reasons a
// read is refused. The caller's file system says what the name is and
// hands its lines over; everything else, the parse and the texts, is here,
// so the File menu, the command line and the batch mode read alike.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "formats/tf_file.h"

namespace tarq {

// The outcome of reading a named transfer-function file.
struct TfFileLoad {
  enum class Status { Read, Missing, NotRegular, Refused };
  Status Outcome = Status::Refused;
  TfFileContents Contents;  // when Read
  // When not Read: one line that says why, the name as `shown`:
  // "PLANT.XFR not found", "PLANT.XFR line 3: degree outside 0..20;
  // nothing read.", "Cannot read PLANT.XFR: Input/output error".
  std::string Message;
  explicit operator bool() const { return Outcome == Status::Read; }
};

// What the name is to the file system.
enum class TfFileKind { Missing, Regular, Other };

// Hands the file's lines to `take` until it returns false or the file
// ends; returns the reason the read failed, nothing when it did not.
using TfLineReader = std::function<std::optional<std::string>(
    const std::function<bool(std::string_view line)>& take)>;

// Reads the transfer function and gain limit from a regular file, a line
// at a time and no further than the lines it needs; coefficients above the
// orders read keep the values of `start`. The name appears in the message
// as `shown`. The File menu reads as it always has; the batch mode reads
// strictly (see TfFileReading).
TfFileLoad LoadTfFile(TfFileKind kind, const std::string& shown, const TfLineReader& read,
                      const TransferFunction& start,
                      TfFileReading reading = TfFileReading::AsTheFileMenu);

}  // namespace tarq
