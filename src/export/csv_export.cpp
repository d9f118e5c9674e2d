#include "export/csv_export.h"

#include "export/number_text.h"

namespace tarq {

namespace {

std::string Optional(std::optional<Float> x) { return x ? RoundTripText(*x) : std::string(); }

}  // namespace

std::string LociCsv(const LocusRecord& r) {
  std::string text = "gain,branch,re,im,zeta,wn\n";
  for (std::size_t i = 0; i < r.Rows.size() && i < r.Gains.size(); ++i) {
    for (std::size_t j = 0; j < r.Rows[i].size(); ++j) {
      if (!r.Rows[i][j]) continue;
      const Complex s = *r.Rows[i][j];
      text += RoundTripText(r.Gains[i]) + "," + std::to_string(j + 1) + "," + RoundTripText(s.Re) +
              "," + RoundTripText(s.Im) + "," + Optional(DampingRatio(s)) + "," +
              Optional(NaturalFrequency(s)) + "\n";
    }
  }
  return text;
}

}  // namespace tarq
