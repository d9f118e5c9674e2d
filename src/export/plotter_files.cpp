#include "export/plotter_files.h"

namespace tarq {

bool IsPlotterTemplate(FileSystem& files, const std::string& base) {
  return files.SameFile(base + ".PLT", PlotterTemplate);
}

FileResult ReadCommandFile(FileSystem& files, const std::string& base, const AxisLine& x,
                           const AxisLine& y, std::string& text) {
  CommandFileText command(base, x, y);
  FileResult read = files.ReadEachLine(PlotterTemplate, MaxTemplateLineLength,
                                       [&](std::string_view line) { return command.Take(line); });
  if (read && !command.Refusal().empty()) read = FileResult::Failure(command.Refusal());
  if (read) text = command.Text();
  return read;
}

FileResult WriteCommandFile(FileSystem& files, const std::string& base, const AxisLine& x,
                            const AxisLine& y) {
  const std::string commandName = base + ".PLT";
  if (IsPlotterTemplate(files, base))
    return FileResult::Failure(commandName + " is the template itself");
  std::string text;
  if (FileResult read = ReadCommandFile(files, base, x, y, text); !read)
    return FileResult::Failure("Cannot read " + std::string(PlotterTemplate) + ": " + read.Error);
  if (FileResult r = files.WriteText(commandName, text); !r)
    return FileResult::Failure("Cannot write " + commandName + ": " + r.Error);
  return {};
}

}  // namespace tarq
