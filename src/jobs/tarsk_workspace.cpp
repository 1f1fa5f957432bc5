// The work storage of a deconvolution run (two blocks, 1-based row pointers) and
// the CR LF writer shared by the stages that write the output file.
#include "jobs/tarsk_workspace.h"

#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "platform/limits.h"

size_t TarskWorkspaceByteLimit = 0;

namespace {

struct Shape {
  double*** target;
  int rows;  // rows 1..rows (plus row 0)
  int columns;
};

// D, C, A, V, G and E have P + 1 rows; Z, T, K and H have F + 1.
size_t RowCount(int P, int F) { return static_cast<size_t>(P + 1) * 6 + static_cast<size_t>(F + 1) * 4; }

}  // namespace

size_t TarskWorkspaceBytes(int P, int S, int F) {
  size_t p1 = static_cast<size_t>(P) + 1, s1 = static_cast<size_t>(S) + 1, f1 = static_cast<size_t>(F) + 1;
  size_t doubles = 2 * p1 * s1      // D, C
                   + p1 * p1        // A
                   + p1 * p1        // V
                   + 2 * p1 * f1    // G, E
                   + 2 * f1 * s1    // Z, H
                   + 2 * f1 * f1    // T, K
                   + 3 * f1 + s1 + p1;  // u, u0, prefix, w, x
  return doubles * sizeof(double) + static_cast<size_t>(S) * kTextSize;
}

bool AllocateTarskWorkspace(TarskWorkspace& ws, int P, int S, int F) {
  ReleaseTarskWorkspace(ws);
  if (P < 1 || S < 1 || F < 1 || P > kMaxSlots || S > kMaxSlots) return false;
  size_t bytes = TarskWorkspaceBytes(P, S, F);
  if (TarskWorkspaceByteLimit != 0 && bytes > TarskWorkspaceByteLimit) return false;
  size_t rowCount = RowCount(P, F);
  ws.rowBlock = static_cast<double**>(calloc(rowCount, sizeof(double*)));
  ws.valueBlock = static_cast<double*>(calloc(bytes / sizeof(double) + 1, sizeof(double)));
  if (!ws.rowBlock || !ws.valueBlock) {
    ReleaseTarskWorkspace(ws);
    return false;
  }
  ws.P = P;
  ws.S = S;
  ws.F = F;
  double** nextRow = ws.rowBlock;
  double* next = ws.valueBlock;
  Shape shapes[] = {{&ws.D, P, S}, {&ws.C, P, S}, {&ws.A, P, P}, {&ws.V, P, P}, {&ws.G, P, F},
                    {&ws.Z, F, S}, {&ws.T, F, F}, {&ws.K, F, F}, {&ws.E, P, F}, {&ws.H, F, S}};
  for (const Shape& s : shapes) {
    *s.target = nextRow;
    for (int r = 0; r <= s.rows; ++r) {
      nextRow[r] = next;
      next += s.columns + 1;
    }
    nextRow += s.rows + 1;
  }
  ws.u = next;
  next += F + 1;
  ws.u0 = next;
  next += F + 1;
  ws.prefix = next;
  next += F + 1;
  ws.w = next;
  next += S + 1;
  ws.x = next;
  next += P + 1;
  ws.names = reinterpret_cast<char*>(next);
  ws.spectrumAtBound.assign(static_cast<size_t>(S) + 1, 0);
  ws.terms.assign(static_cast<size_t>(S) + 1, 0);
  ws.reciprocals.assign(static_cast<size_t>(F) + 1, 0);
  ws.boundReached = false;
  return true;
}

void MarkLoopBound(TarskWorkspace& ws, int l) {
  ws.boundReached = true;
  if (l >= 1 && static_cast<size_t>(l) < ws.spectrumAtBound.size()) ws.spectrumAtBound[static_cast<size_t>(l)] = 1;
}

int SpectraAtLoopBound(const TarskWorkspace& ws) {
  int count = 0;
  for (unsigned char hit : ws.spectrumAtBound) count += hit;
  return count;
}

void ReleaseTarskWorkspace(TarskWorkspace& ws) {
  free(ws.rowBlock);
  free(ws.valueBlock);
  FILE* trace = ws.trace;
  ws = TarskWorkspace{};
  ws.trace = trace;
}

char* TarskName(TarskWorkspace& ws, int j) { return ws.names + static_cast<size_t>(j - 1) * kTextSize; }

namespace {

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

void WriteWithCrLf(FILE* out, const char* text, size_t length) {
  const char* p = text;
  const char* end = text + length;
  while (p < end) {
    const char* nl = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!nl) {
      fwrite(p, 1, static_cast<size_t>(end - p), out);
      return;
    }
    fwrite(p, 1, static_cast<size_t>(nl - p), out);
    fwrite("\r\n", 1, 2, out);
    p = nl + 1;
  }
}

}  // namespace

void WriteOutputText(FILE* out, const std::string& text) {
  if (out) WriteWithCrLf(out, text.data(), text.size());
}

void WriteOutput(FILE* out, const char* format, ...) {
  if (!out) return;
  // Large enough for any item: a 1999-character name, or a fixed-point double
  // (at most 309 integer digits) in a field of 20.
  char buffer[4 * kTextSize];
  locale_t previous = uselocale(CLocale());
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  uselocale(previous);
  if (n < 0) return;
  size_t length = static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1;
  WriteWithCrLf(out, buffer, length);
}
