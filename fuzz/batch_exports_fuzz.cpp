// The batch mode from end to end on random systems and options: a run
// that succeeds writes every output it was asked for and each parses back
// (the CSV's fields are numbers, the JSON is JSON with a point for every
// CSV line, the SVG is well-formed XML, the PNG decodes); a run that fails
// writes nothing at all; and no set of valid options is a usage error.
#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "export/number_text.h"
#include "formats/tf_file.h"
#include "fuzz_support.h"
#include "platform/environment.h"
#include "platform/png.h"

namespace {

using namespace tarq;

// JSON numbers read into the build's Float, so that tarq87's range fits.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, Float>;

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "batch_exports: %s %s\n", what, detail.c_str());
  std::abort();
}

const char* const kOutputs[] = {"out.csv", "out.json", "out.svg", "out.png",
                                "out.lst", "K.POL",    "K.LOC",   "K.ZRO"};
const char* const kAdapters[] = {"vga", "ega", "cga", "herc", "att", "none"};

// A number in the CSV: from_chars calls a subnormal out of range in the
// extended build, strtold reads it.
bool IsNumber(const std::string& s) {
  Float v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ptr != s.data() + s.size()) return false;
  if (r.ec == std::errc()) return true;
  return r.ec == std::errc::result_out_of_range && std::isfinite(std::strtold(s.c_str(), nullptr));
}

std::vector<std::string> Split(const std::string& s, char at) {
  std::vector<std::string> parts(1);
  for (char c : s) {
    if (c == at)
      parts.emplace_back();
    else
      parts.back().push_back(c);
  }
  return parts;
}

// The CSV's point lines, each checked.
std::size_t CsvPoints(const std::string& csv) {
  std::vector<std::string> lines = Split(csv, '\n');
  if (lines.empty() || lines.front() != "gain,branch,re,im,zeta,wn") Fail("CSV header", csv);
  if (!lines.back().empty()) Fail("CSV without its last line end");
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::vector<std::string> f = Split(lines[i], ',');
    if (f.size() != 6) Fail("CSV fields", lines[i]);
    for (int k : {0, 1, 2, 3})
      if (!IsNumber(f[k])) Fail("CSV number", lines[i]);
    for (int k : {4, 5})
      if (!f[k].empty() && !IsNumber(f[k])) Fail("CSV zeta or wn", lines[i]);
  }
  return lines.size() - 2;
}

// The JSON's points, the object checked.
std::size_t JsonPoints(const std::string& text) {
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) Fail("JSON does not parse", text.substr(0, 200));
  for (const char* key : {"system", "settings", "poles", "zeros", "loci", "analysis"})
    if (!j.contains(key)) Fail("JSON key missing", key);
  std::size_t points = 0;
  for (const Json& row : j["loci"]) {
    if (!row["gain"].is_number()) Fail("JSON gain");
    for (const Json& root : row["roots"])
      if (!root.is_null()) {
        if (!root.is_array() || root.size() != 2 || !root[0].is_number() || !root[1].is_number())
          Fail("JSON root");
        ++points;
      }
  }
  return points;
}

void CheckXml(const std::string& svg) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  const bool ok = XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1) == XML_STATUS_OK;
  const std::string why = ok ? "" : XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  if (!ok) Fail("SVG is not well-formed XML", why);
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buf[65536];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
    bytes.append(buf, static_cast<std::size_t>(n));
  return bytes;
}

// A random transfer function in the file format, up to degree 20 over 20.
std::string SystemFile(FuzzedDataProvider& in) {
  TransferFunction tf;
  InitTransferFunction(tf);
  tf.DenOrder = in.ConsumeIntegralInRange<int>(1, MaxOrder);
  tf.NumOrder = in.ConsumeIntegralInRange<int>(0, tf.DenOrder);
  for (int i = 0; i <= tf.DenOrder; ++i) tf.DenCoef[i].Re = fuzz::AnyFloat(in);
  for (int i = 0; i <= tf.NumOrder; ++i) tf.NumCoef[i].Re = fuzz::AnyFloat(in);
  std::string text;
  for (const std::string& line : TfFileLines(tf, fuzz::AnyFloat(in))) text += line + "\r\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // Absolute names: the fuzzer's own folders are relative to the current
  // directory, which stays as it is.
  static const std::string dir = [] {
    std::string d = fuzz::ScratchDir() + "/batch/";
    if (mkdir(d.c_str(), 0700) != 0) std::abort();
    return d;
  }();
  auto at = [](const std::string& name) { return dir + name; };
  for (const char* name : kOutputs) unlink(at(name).c_str());
  fuzz::PutFile(at("SYS.XFR"), SystemFile(in));

  std::vector<std::string> args = {"--batch", at("SYS.XFR")};
  auto finite = [&in] {
    Float x = fuzz::AnyFloat(in);
    return std::isfinite(x) ? x : Float(1);
  };
  if (in.ConsumeBool()) args.insert(args.end(), {"--gain", RoundTripText(finite())});
  if (in.ConsumeBool())
    args.insert(args.end(), {"--loci", std::to_string(in.ConsumeIntegralInRange<int>(4, 100))});
  if (in.ConsumeBool())
    args.insert(args.end(),
                {"--exponent", RoundTripText(std::max(Float(0.1), std::fabs(finite())))});
  if (in.ConsumeBool()) args.push_back("--unit-circle");
  if (in.ConsumeBool())
    args.insert(args.end(), {"--aspect", in.ConsumeBool() ? "forced" : "variable"});
  if (in.ConsumeBool()) {
    const std::string im = RoundTripText(finite());
    args.insert(args.end(),
                {"--at", RoundTripText(finite()) + (im[0] == '-' ? "" : "+") + im + "j"});
  }
  const bool csv = in.ConsumeBool(), json = in.ConsumeBool(), svg = in.ConsumeBool(),
             png = in.ConsumeBool(), listing = in.ConsumeBool(), kaldo = in.ConsumeBool(),
             report = in.ConsumeBool();
  if (csv) args.insert(args.end(), {"--csv", at("out.csv")});
  if (json) args.insert(args.end(), {"--json", at("out.json")});
  if (svg) args.insert(args.end(), {"--svg", at("out.svg")});
  if (png) args.insert(args.end(), {"--png", at("out.png")});
  if (listing) args.insert(args.end(), {"--listing", at("out.lst")});
  if (kaldo) args.insert(args.end(), {"--kaldo", at("K")});
  if (report) args.push_back("--report");
  MapEnvironment env(
      {{"TARQ_ADAPTER",
        kAdapters[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kAdapters) - 1)]}});

  std::FILE* out = std::tmpfile();
  std::FILE* err = std::fopen("/dev/null", "w");
  if (out == nullptr || err == nullptr) std::abort();
  const int code = RunBatch(args, out, err, env);
  const std::string printed = ReadAll(fileno(out));
  std::fclose(out);
  std::fclose(err);

  if (code == 2) Fail("valid options refused as a usage error");
  if (code != 0 && code != 1) Fail("exit status");
  if (code == 1) {
    for (const char* name : kOutputs)
      if (access(at(name).c_str(), F_OK) == 0) Fail("a failed run wrote", name);
    if (!printed.empty()) Fail("a failed run printed its report");
    return 0;
  }
  const bool anyFile = csv || json || svg || png || listing || kaldo;
  if ((report || !anyFile) == printed.empty()) Fail("the report and standard output disagree");
  if (csv && json &&
      CsvPoints(fuzz::GetFile(at("out.csv"))) != JsonPoints(fuzz::GetFile(at("out.json"))))
    Fail("the CSV and the JSON hold different points");
  if (csv) CsvPoints(fuzz::GetFile(at("out.csv")));
  if (json) JsonPoints(fuzz::GetFile(at("out.json")));
  if (svg) CheckXml(fuzz::GetFile(at("out.svg")));
  if (png && !ReadPng(at("out.png"))) Fail("the PNG does not decode");
  if (listing && access(at("out.lst").c_str(), F_OK) != 0) Fail("no listing");
  if (kaldo)
    for (const char* name : {"K.POL", "K.LOC", "K.ZRO"})
      if (access(at(name).c_str(), F_OK) != 0) Fail("no KALDO file", name);
  return 0;
}
