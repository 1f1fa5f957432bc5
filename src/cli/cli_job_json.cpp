// JSON of the job results.
#include "cli/cli_job_json.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "cli/cli_results.h"
#include "cli/json_writer.h"
#include "jobs/job_results.h"
#include "jobs/testgen.h"

namespace {

// Trailing carriage returns and spaces go first, because a closing quote only counts as the last
// character: "A 1" followed by a carriage return gives A 1.
std::string Unquoted(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  // The size check keeps a lone quote from serving as both ends; such a text stays as it is.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

// There is at least one field even for an empty line, which keeps the caller's begin() + 1 valid.
// A trailing tab gives an empty last field.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    fields.push_back(Unquoted(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// The [Coefficients] block of a generated matrix: a title row of the source
// spectra, then one row of percentages per virtual spectrum.
void ReadGeneratedCoefficients(const std::string& path, std::vector<std::string>* sources,
                               std::vector<std::string>* rows) {
  std::ifstream file(path, std::ios::binary);
  std::string line;
  bool inBlock = false, titled = false;
  while (std::getline(file, line)) {
    if (!inBlock) {
      // Matches only at the start of a line. The heading itself is consumed here, so the next line
      // read is the title row.
      inBlock = line.rfind("[Coefficients]", 0) == 0;
      continue;
    }
    if (line.empty() || line[0] == '[') break;
    std::vector<std::string> fields = SplitTabs(line);
    if (!titled) {
      // The first cell heads the name column and is no source.
      sources->assign(fields.begin() + 1, fields.end());
      titled = true;
      continue;
    }
    // Also ends the block at a line holding just a carriage return, which is not empty but splits
    // into one field.
    if (fields.size() < 2) break;
    std::vector<double> percent;
    // A field that does not start with a number counts as 0, so the later percentages keep their
    // places under the sources.
    for (size_t f = 1; f < fields.size(); ++f) percent.push_back(strtod(fields[f].c_str(), nullptr));
    JsonObject row;
    row.AddString("name", fields[0]).Add("percentages", JsonNumbers(percent));
    rows->push_back(row.Text());
  }
}

}  // namespace

// Takes the numbers from LastTarskRun, so the run must have filled it before this call. Its names,
// percentages and errors are parallel: index j is the same spectrum in all three, and names sets
// the count.
void PrintTarskJson(const std::string& input, const std::string& output, int components, bool converged) {
  const TarskRunResult& r = LastTarskRun;
  JsonObject result;
  result.AddString("command", "tarsk").AddString("file", input).AddString("output", output);
  result.AddInt("components", components).AddBool("converged", converged);
  result.Add("x", JsonNumbers(r.x));
  std::vector<std::string> spectra;
  for (size_t i = 0; i < r.components.size(); ++i) {
    JsonObject c;
    // Names count from 1: index 0 is Comp.1.
    c.AddString("name", "Comp." + std::to_string(i + 1)).Add("y", JsonNumbers(r.components[i]));
    spectra.push_back(c.Text());
  }
  result.Add("componentSpectra", JsonArray(spectra));
  std::vector<std::string> rows;
  for (size_t j = 0; j < r.names.size(); ++j) {
    JsonObject row;
    row.AddString("name", r.names[j]).Add("percentages", JsonNumbers(r.percentages[j]));
    row.AddNumber("rmsd", r.errors[j]);
    rows.push_back(row.Text());
  }
  result.Add("spectra", JsonArray(rows));
  // Without a valid total the key stays, with a JSON null, so a script can tell a missing error
  // from an error of 0.
  result.Add("rmsd", r.valid ? JsonNumber(r.totalError) : "null");
  result.Add("warnings", RunWarningsJson());
  PrintJsonLine(result);
}

// Works from LastMixfitRun, as the Tarsk printer does from its own result. Within a kept
// combination, references, names and percentages share the index p.
void PrintMixfitJson(const std::string& spectrum, const std::string& data, const std::string& output, bool withTrace) {
  const MixfitRunResult& r = LastMixfitRun;
  JsonObject result;
  result.AddString("command", "mixfit").AddString("file", spectrum).AddString("data", data);
  result.AddString("output", output).AddBool("trace", withTrace);
  JsonObject grid;
  grid.AddInt("points", r.gridCount).AddNumber("from", r.gridFrom).AddNumber("to", r.gridTo);
  result.Add("grid", grid.Text());
  std::vector<std::string> kept;
  for (size_t i = 0; i < r.kept.size(); ++i) {
    const MixfitKeptResult& k = r.kept[i];
    std::vector<std::string> references;
    for (size_t p = 0; p < k.references.size(); ++p) {
      JsonObject ref;
      ref.AddInt("column", k.references[p]).AddString("name", k.names[p]).AddNumber("percentage", k.percentages[p]);
      references.push_back(ref.Text());
    }
    JsonObject row;
    // The rank is the position in the kept list, from 1; nothing is sorted here.
    row.AddInt("rank", static_cast<long long>(i + 1)).AddNumber("rmsd", k.rmsd);
    row.Add("references", JsonArray(references));
    kept.push_back(row.Text());
  }
  result.Add("combinations", JsonArray(kept));
  result.Add("warnings", RunWarningsJson());
  PrintJsonLine(result);
}

void PrintTestgenJson(const std::string& input, const TestDataRequest& request) {
  std::vector<std::string> sources, rows;
  // The percentages come from the file just written, not from memory, so the output must be
  // complete on disk before this call. If it cannot be opened or has no such block, both lists
  // stay empty and print as empty arrays.
  ReadGeneratedCoefficients(request.outputPath, &sources, &rows);
  JsonObject result;
  result.AddString("command", "testgen").AddString("file", input).AddString("output", request.outputPath);
  result.AddInt("count", request.spectrumCount).AddInt("seed", request.seed);
  result.AddString("distribution", request.distribution);
  result.Add("references", JsonStrings(sources)).Add("spectra", JsonArray(rows));
  result.Add("warnings", RunWarningsJson());
  PrintJsonLine(result);
}
