// The Mixfit output file: header sections, trace, target, and one coefficient
// text and fitted curve per kept fit, with CR LF line ends as text mode writes
// them. The summary keys that the job adds to [Components] after writing are
// applied to the small head of the file before it is written, with the same
// settings-file edit as a later write would make, so the (possibly very large)
// file is written once; the header texts such an edit would add to [Parameters]
// land where every native writer puts them, and [Error] goes at the very end.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "document/native_writer.h"
#include "document/text_file_writer.h"
#include "jobs/mixfit_job.h"
#include "jobs/number_text.h"
#include "platform/profile_write.h"
#include "platform/text_util.h"

namespace {

// Output collected in memory and written in large blocks.
struct OutputFile {
  FILE* file;
  std::string buffer;
  bool ok;
};

// Large enough for few writes, small enough to stay in the cache and to be
// reserved once rather than grown.
constexpr size_t kFlushSize = size_t(1) << 18;

bool WriteBytes(OutputFile& out, const char* data, size_t size) {
  if (out.ok && size > 0 && fwrite(data, 1, size, out.file) != size) out.ok = false;
  return out.ok;
}

void Flush(OutputFile& out) {
  WriteBytes(out, out.buffer.data(), out.buffer.size());
  out.buffer.clear();
}

void Put(OutputFile& out, const std::string& text) {
  out.buffer += text;
  if (out.buffer.size() >= kFlushSize) Flush(out);
}

bool PutBlock(void* context, const std::string& block) {
  OutputFile& out = *static_cast<OutputFile*>(context);
  Flush(out);
  return WriteBytes(out, block.data(), block.size());
}

// printf into a string, with every line feed written as CR LF (text mode).
std::string FormatLines(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatLines(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  char small[512];
  int n = vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string raw;
  if (n < 0) {
    va_end(copy);
    return raw;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    raw.assign(small, static_cast<size_t>(n));
  } else {
    raw.resize(static_cast<size_t>(n) + 1);
    vsnprintf(raw.data(), raw.size(), format, copy);
    raw.resize(static_cast<size_t>(n));
  }
  va_end(copy);
  std::string text;
  text.reserve(raw.size() + 8);
  for (char c : raw) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

// "%.2lf\t%lf\n" rows of a curve on the grid.
void PutCurve(OutputFile& out, const MixfitWorkspace& ws, const double* values) {
  std::string rows;
  for (int t = 1; t <= ws.gridCount; ++t) {
    AppendFixed(rows, ws.gx[t], 2);
    rows += '\t';
    AppendFixed(rows, values[t], 6);
    rows += "\r\n";
  }
  Put(out, rows);
}

const int* KeptSubsetRow(const MixfitWorkspace& ws, int r) {
  return &ws.keptSubset[static_cast<size_t>(r) * kMixfitSubsetColumns];
}

// "%d " for each non-zero subset entry at positions 1..K.
std::string SubsetText(const MixfitWorkspace& ws, int r, int K) {
  std::string text;
  const int* subset = KeptSubsetRow(ws, r);
  for (int p = 1; p <= K && p < kMixfitSubsetColumns; ++p)
    if (subset[p] != 0) text += std::to_string(subset[p]) + " ";
  return text;
}

// [Parameters] and [Components] up to the [Trace] heading, with the summary keys.
std::string HeadWithSummaryKeys(const MixfitWorkspace& ws, const MixfitOutputInputs& in) {
  std::string head = FormatLines("%s", FormatParametersSection("Output", *in.header, HeaderKeys::AllTexts).c_str());
  head += FormatLines("[Components]\nText1=Iteration trace\nTextlink1=Trace\nText2=Original spectrum\n"
                      "Textdata2=Original %d\n\n[Trace]\n",
                      ws.gridCount);
  char key[64];
  for (int r = 1; r < ws.ranking.count; ++r) {
    std::string value = "Combination: " + SubsetText(ws, r, in.maxSubsetSize) + ", RMSD Error: ";
    AppendFixed(value, ws.keptRmsd[r], 3);
    snprintf(key, sizeof key, "Text%d", r + 2);
    SetProfileStringInText(head, "Components", key, value.c_str());
    snprintf(key, sizeof key, "Textlink%d", r + 2);
    SetProfileStringInText(head, "Components", key, ("Coefficients" + std::to_string(r)).c_str());
    snprintf(key, sizeof key, "Textdata%d", r + 2);
    SetProfileStringInText(head, "Components", key,
                           ("Spectrum" + std::to_string(r) + " " + std::to_string(ws.gridCount)).c_str());
  }
  return head;
}

void PutGridTable(OutputFile& out, const MixfitWorkspace& ws) {
  char number[64];
  for (int t = 1; t <= ws.gridCount; ++t) {
    std::string row;
    AppendFixed(row, ws.gx[t], 2);
    row += '\t';
    AppendFixed(row, ws.y[t], 4);
    row += "\t-\t";
    for (int j = 1; j <= ws.referenceCount; ++j) {
      if (j > 1) row += '\t';
      snprintf(number, sizeof number, "%8.4f", ReferenceAt(ws, t, j));
      row += number;
    }
    row += "\r\n";
    Put(out, row);
  }
}

void PutKeptRow(OutputFile& out, const MixfitWorkspace& ws, int r, int K) {
  const int M = ws.referenceCount;
  std::string text = FormatLines("[Coefficients%d]\nApplied combination:\t", r);
  text += SubsetText(ws, r, K);
  text += FormatLines("\n\nRMSD error:\t%.3f\n\n", ws.keptRmsd[r]);
  const double* percent = &ws.keptPercentages[static_cast<size_t>(r) * (M + 1)];
  const int* subset = KeptSubsetRow(ws, r);
  for (int p = 1; p <= M; ++p) {
    if (percent[p] == 0) continue;
    int d = p < kMixfitSubsetColumns ? subset[p] : 0;
    const char* name = d >= 1 && d <= M ? ws.names[d].c_str() : "";
    text += FormatLines("%d. component\t%s\t=>\t%.2f\t%%\n", d, name, percent[p]);
  }
  text += FormatLines("\n\n[Spectrum%d]\n", r);
  Put(out, text);
  PutCurve(out, ws, &ws.keptFitted[static_cast<size_t>(r) * (ws.capacity + 1)]);
  Put(out, "\r\n");
}

}  // namespace

void SplitFilePath(const char* path, const char* defaultDir, std::string* directory, std::string* fileName) {
  std::string p = path ? path : "";
  size_t sep = p.find_last_of("/\\");
  std::string dir = sep == std::string::npos ? std::string() : p.substr(0, sep + 1);
  std::string name = sep == std::string::npos ? p : p.substr(sep + 1);
  if (dir.size() >= kPathSize) dir.resize(kPathSize - 1);
  if (name.size() >= kPathSize) name.resize(kPathSize - 1);
  *fileName = name;
  *directory = dir.empty() ? std::string(defaultDir ? defaultDir : "") : dir;
}

void RunMixfitEnumeration(MixfitWorkspace& ws, int K) {
  ComputeGridSums(ws);
  ResetRanking(ws.ranking, ws.keptLimit);
  for (int k = 1; k <= K; ++k) EnumerateCombinations(ws, k);
  for (int r = 1; r < ws.ranking.count; ++r) StoreCombination(ws, r);
}

bool WriteMixfitOutput(FILE* file, const MixfitWorkspace& ws, const MixfitOutputInputs& in) {
  OutputFile out;
  out.file = file;
  out.ok = true;
  out.buffer.reserve(2 * kFlushSize);
  Put(out, HeadWithSummaryKeys(ws, in));
  Put(out, FormatLines("MIXFIT for Windows V1.1b\n\nRead Data Coloumns:\t%d\nReference data file:\t%s\n"
                       "Spectrum file:\t%s\n\nWavelength\tSpectrum\t-\tData matrix columns\n",
                       ws.capacity, in.dataFile, in.spectrumFile));
  PutGridTable(out, ws);
  Put(out, FormatLines("\nListing of the applied combinations:\n"));
  if (in.withTrace)
    for (int k = 1; k <= in.maxSubsetSize; ++k) WriteCombinationTrace(ws, k, PutBlock, &out);
  Put(out, FormatLines("\n[Original]\n"));
  PutCurve(out, ws, ws.y.data());
  Put(out, "\r\n");
  for (int r = 1; r < ws.ranking.count; ++r) PutKeptRow(out, ws, r, in.maxSubsetSize);
  // The [Error] section is new: it goes at the very end of the file.
  Put(out, "[Error]\r\nStatus=Iteration has finished.\r\n");
  Flush(out);
  bool closed = fclose(out.file) == 0;
  return out.ok && closed;
}
