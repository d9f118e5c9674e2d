#include "formats/tf_load.h"

#include "numeric/numtext.h"

namespace tarq {

TfFileLoad LoadTfFile(TfFileKind kind, const std::string& shown, const TfLineReader& read,
                      const TransferFunction& start, TfFileReading reading) {
  using Status = TfFileLoad::Status;
  TfFileLoad load;
  switch (kind) {
    case TfFileKind::Missing:
      load.Outcome = Status::Missing;
      load.Message = shown + " not found";
      return load;
    case TfFileKind::Regular:
      break;
    case TfFileKind::Other:
      load.Outcome = Status::NotRegular;
      load.Message = shown + " is not a regular file; nothing read.";
      return load;
  }
  TfFileParser parser(start, reading);
  if (const std::optional<std::string> failed =
          read([&](std::string_view line) { return parser.Take(line); })) {
    load.Message = "Cannot read " + shown + ": " + *failed;
    return load;
  }
  TfFileResult parsed = parser.Finish();
  if (parsed.Error) {
    load.Message = shown + " line " + IntText(parsed.Error->Line) + ": " + parsed.Error->Why +
                   "; nothing read.";
    return load;
  }
  load.Outcome = Status::Read;
  load.Contents = parsed.Contents;
  return load;
}

}  // namespace tarq
