// The test data generator: reloads the open data matrix from its file, draws the
// mixture percentages with its own linear congruential generator and writes the
// generated matrix with LF line ends. Messages are captioned "Test data
// generator".
#include "jobs/testgen.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "document/menu_sets.h"
#include "document/native_writer.h"
#include "document/spectrum_table.h"
#include "files/load_document.h"
#include "jobs/mixfit_job.h"
#include "jobs/mixfit_numerics.h"
#include "jobs/number_text.h"
#include "document/text_file_writer.h"
#include "platform/job_progress.h"
#include "platform/message_box.h"
#include "platform/text_util.h"

char TestgenOutputPath[kPathSize];
int TestgenSpectrumCount = 0;
bool TestgenLoadAfter = true;

namespace {

const char kCaption[] = "Test data generator";
uint32_t randomState = 1;

void ShowGeneratorError(const char* text) { ShowMessageBox(text, kCaption, MessageButtons::Ok, MessageIcon::Error); }

// Works from the end and stops at the first spectrum, so a slot of another kind lying between
// spectra stays and is counted as a source.
void DropTrailingNonSpectra() {
  while (SpectrumTable.slotCount > 0 &&
         SpectrumTable.slots[SpectrumTable.slotCount - 1].kind != SlotKind::Spectrum) {
    ReleaseSlot(SpectrumTable.slotCount - 1);
    SpectrumTable.slotCount -= 1;
  }
}

// Visits the sources in random order and gives each a random part of what is left of 100, so early
// ones tend to take large shares. Draws of 16384 for three sources give 50.0, then 25.0, and the
// last takes the remaining 25.0.
void FillEdges(int L, int N, int j, double* coefficients) {
  std::vector<int> order;
  std::vector<char> taken(static_cast<size_t>(L), 0);
  for (int pos = 0; pos < L; ++pos) {
    int k;
    do {
      // Scales a draw to 0..L-1: L = 4 and a draw of 20000 give 2.44, so index 2. Indices already
      // taken are drawn again, so the count of random numbers used varies from column to column.
      k = static_cast<int>(std::floor(static_cast<double>(L) * NextTestgenRandom() / 32768));
    } while (k < 0 || k >= L || taken[k]);
    taken[k] = 1;
    order.push_back(k);
  }
  double u = 0;
  for (int pos = 0; pos + 1 < L; ++pos) {
    double r = NextTestgenRandom();
    // Rounding down to a tenth keeps the share within what remains; the last source absorbs the
    // tenths lost.
    double c = std::floor(r * (100 - u) / 32768 * 10) / 10;
    coefficients[static_cast<size_t>(order[pos]) * N + j] = c;
    u = u + c;
  }
  coefficients[static_cast<size_t>(order[L - 1]) * N + j] = 100 - u;
}

// Divides each draw by the sum of all draws and rounds down to a tenth of a percent. Draws of
// 10000, 20000 and 30000 give 16.6 and 33.3, and the last source gets the rest, 50.1. The last
// draw therefore counts only through the sum.
void FillEvenly(int L, int N, int j, double* coefficients) {
  std::vector<int> r(static_cast<size_t>(L));
  long long s = 0;
  for (int i = 0; i < L; ++i) {
    r[i] = NextTestgenRandom();
    s += r[i];
  }
  double others = 0;
  for (int i = 0; i + 1 < L; ++i) {
    // All draws zero leave nothing to normalise by: every source gets an equal share.
    double share = s == 0 ? 1.0 / L : static_cast<double>(r[i]) / static_cast<double>(s);
    coefficients[static_cast<size_t>(i) * N + j] = std::floor(share * 1000) / 10;
  }
  for (int i = 0; i + 1 < L; ++i) others = others + coefficients[static_cast<size_t>(i) * N + j];
  coefficients[static_cast<size_t>(L - 1) * N + j] = 100 - others;
}

// Collects text and writes it in pieces of about 1 MB. It does not close the file, and the last
// piece reaches it only through an explicit Flush.
struct LfFile {
  FILE* file;
  std::string buffer;
  bool ok;
  int error = 0;  // errno of the failed write
  void Put(const std::string& text) {
    buffer += text;
    if (buffer.size() >= (size_t(1) << 20)) Flush();
  }
  void Flush() {
    // After one failed write ok stays false, so later text is discarded and error keeps the first
    // cause.
    if (ok && !buffer.empty() && fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) {
      ok = false;
      error = errno;
    }
    buffer.clear();
  }
};

void ReportTestgenRow(int p, int points) {
  char text[96];
  snprintf(text, sizeof text, "Writing the mixtures: point %d of %d", p + 1, points);
  ReportJobProgress(text, p, points, false);
}

}  // namespace

void ResetTestgenSettings() {
  TestgenOutputPath[0] = '\0';
  TestgenSpectrumCount = 0;
  TestgenLoadAfter = true;
}

void SeedTestgenRandom(uint32_t seed) { randomState = seed; }

// The state wraps modulo 2^32 and bits 16 to 30 are returned. From state 1 the next state is
// 2745024, which returns 41.
int NextTestgenRandom() {
  randomState = randomState * 214013u + 2531011u;
  return static_cast<int>((randomState >> 16) & 32767u);
}

const char* TestDataRequestError(const TestDataRequest& request) {
  if (request.spectrumCount >= 1 && request.spectrumCount <= 200) return nullptr;
  return "Maximal virtual spectrum number should be\nin the 1..200 range.";
}

bool CheckTestDataRequest(const TestDataRequest& request) {
  const char* error = TestDataRequestError(request);
  if (error) ShowMessageBox(error, "Test generator", MessageButtons::Ok, MessageIcon::Error);
  return !error;
}

// Any text other than the exact edges name, including one typed by the user, selects the even
// distribution. Both fillers write to source L - 1, so L must be at least 1.
void FillMixtureColumn(const char* distribution, int L, int N, int j, double* coefficients) {
  if (L < 1) return;
  if (strcmp(distribution, "More populated edges") == 0)
    FillEdges(L, N, j, coefficients);
  else
    FillEvenly(L, N, j, coefficients);
}

bool GenerateTestData(const TestDataRequest& request) {
  const int N = request.spectrumCount;
  // The source is reloaded before the output is created, so that a test matrix
  // written over its own source file is still made from the source's contents.
  DocumentHeader header = SpectrumTable.header;
  // The header was copied above because the file name is still needed once the document is closed.
  if (!request.sourceJustLoaded) {
    CloseDocument(false);
    LoadDocumentFile(header.fileName, false);
  }
  DropTrailingNonSpectra();
  const int L = SpectrumTable.slotCount;

  // Written beside the target and renamed at the end: a cancelled or failed run
  // leaves the previous file of that name as it was.
  TextFileWriter writer;
  LfFile out{BeginTextFile(&writer, request.outputPath) ? writer.stream : nullptr, std::string(), true};
  if (!out.file) {
    ShowGeneratorError((std::string("Can't create the output file\n") + request.outputPath + ":\n" +
                       TextFileFailure(writer) + ".").c_str());
    return false;
  }
  out.Put(FormatParametersSection("Data", header, HeaderKeys::AllTexts));
  out.Put("[Components]\nText1=Generated coefficients\nTextlink1=Coefficients\n");
  const SpectrumSlot& first = SpectrumTable.slots[0];
  // The first slot supplies the point count and the abscissae for the whole output; with no slots
  // there are no data rows and it is not read.
  const int points = L > 0 ? first.pointCount : 0;
  out.Put("Data=" + std::to_string(N) + " " + std::to_string(points) + "\n\n");

  std::vector<double> coefficients;
  try {
    coefficients.assign(static_cast<size_t>(L) * static_cast<size_t>(N > 0 ? N : 0), 0.0);
  } catch (const std::bad_alloc&) {
    AbandonTextFile(&writer);
    ShowGeneratorError("Not enough memory to complete operation");
    return false;
  }
  std::string text = "[Coefficients]\n";
  for (int i = 0; i < L; ++i) text += "\t\"" + BaseNameOf(SpectrumTable.slots[i].name) + "\"";
  text += "\n";
  out.Put(text);

  // Seeding once before the first column makes a run repeatable: the same seed, distribution and
  // sizes give the same percentages, and each column continues the sequence of the one before.
  SeedTestgenRandom(request.seed);
  for (int j = 0; j < N; ++j) FillMixtureColumn(request.distribution, L, N, j, coefficients.data());

  for (int j = 0; j < N; ++j) {
    std::string row = "GEN_" + std::to_string(j + 1);
    for (int i = 0; i < L; ++i) {
      row += '\t';
      AppendFixed(row, coefficients[static_cast<size_t>(i) * N + j], 1);
    }
    row += "\n";
    out.Put(row);
  }
  out.Put("Component percentages.\n\n[Data]\n");
  text.clear();
  for (int j = 1; j <= N; ++j) text += "\t\"GEN_" + std::to_string(j) + "\"";
  text += "\n";
  out.Put(text);
  for (int p = 0; p < points; ++p) {
    // Leaving early only stops the writing; CommitJobResult below decides whether the result is
    // kept.
    if (JobCancelRequested()) break;
    ReportTestgenRow(p, points);
    std::string row;
    AppendFixed(row, first.x[p], 1);
    row += '\t';
    for (int j = 0; j < N; ++j) {
      double value = 0;
      // Each point is the percentage-weighted sum of the sources: 40% of 2.0 plus 60% of 1.0 gives
      // 1.4. A slot without ordinates adds nothing, though its percentage is still listed.
      for (int i = 0; i < L; ++i) {
        const double* y = SpectrumTable.slots[i].y;
        if (y) value = value + y[p] * coefficients[static_cast<size_t>(i) * N + j] / 100;
      }
      row += '\t';
      AppendFixed(row, value, 6);
    }
    row += "\n";
    out.Put(row);
  }
  // The buffered rest must be written before the outcome is read. LfFile writes straight to the
  // stream, so its failure is handed to the writer before FinishTextFile runs.
  out.Flush();
  writer.failed = !out.ok;
  writer.error = out.error;
  if (!CommitJobResult()) {
    // Cancelled: no output; the caller puts the source document back.
    AbandonTextFile(&writer);
    return false;
  }
  bool written = FinishTextFile(&writer);
  if (!written)
    ShowGeneratorError((std::string("Can't write the output file\n") + request.outputPath + ":\n" +
                       TextFileFailure(writer) + ".").c_str());

  // A failed write left the previous file of that name: it is not this run's result.
  if (request.loadAfter && written) {
    CloseDocument(false);
    LoadDocumentFile(request.outputPath, false);
    ApplyMenuSet(DocumentKind::Data);
  }
  return written;
}
