// The reader of the native spectrum files, data matrices and job outputs, and the
// appending of rows to an open data matrix. Readers add slots strictly at the end
// of the table and list entries in the same order; nothing is ever written past
// the 2000 slots or the 5000 points of a slot, whatever a file declares.
#include "document/native_reader.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "document/document_source.h"
#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "platform/limits.h"
#include "platform/message_box.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"

long long ParallelBlockNumbers = kDefaultParallelBlockNumbers;

namespace {

// Numbered entries (Gaussian<n>, Inline<n>, Text<n>) are looked up one scan of the
// file each; no document can hold more entries than the table has slots, so the
// numbering stops there and a hostile file cannot make the lookups quadratic
// without bound.
constexpr int kMaxNumberedEntries = kMaxSlots;

const char kSummaryText[] = "Summarized spectrum.";

enum class BlockResult { Read, Refused, TableFull };

void ReadHtBlock(const char* key, int first, int columns, int rows);

// Headings of the blocks this load dropped because a row was missing or not a
// number: the user is told once, at the end of the load, so that a damaged file
// is not taken for a whole one (and saved over with the spectra missing).
std::string damagedBlocks;

// Adds item to a list of names told at the end of the load, once.
void AddToNoteList(std::string& list, const std::string& item) {
  if (list.find(item) != std::string::npos) return;
  if (!list.empty()) list += ", ";
  list += item;
}

void NoteDamagedBlock(const char* heading) { AddToNoteList(damagedBlocks, heading); }

// What of a block did not fit the table: columns beyond its slots, rows beyond
// a slot's points. Told once per load, as the damaged blocks are.
std::string cutBlocks;

void NoteCutBlock(const char* heading, int columns, int fit, int rows) {
  char text[kTextSize];
  if (fit < columns) {
    FormatText(text, sizeof text, "\nthe block %s has %d columns; the last %d did not fit the table of %d", heading,
               columns, columns - fit, kMaxSlots);
    cutBlocks += text;
  }
  if (rows > kMaxPoints) {
    FormatText(text, sizeof text, "\nthe block %s has %d rows; the last %d did not fit a spectrum of %d points", heading,
               rows, rows - kMaxPoints, kMaxPoints);
    cutBlocks += text;
  }
}

// Blocks whose stated row count is smaller than the rows that follow it: a
// count damaged into a smaller number would drop those rows without a word.
std::string shortCounts;

void NoteShortCount(const char* heading, int stated, long long found) {
  char text[kTextSize];
  FormatText(text, sizeof text, "\nthe block %s states %d %s but holds %lld", heading, stated,
             stated == 1 ? "row" : "rows", found);
  shortCounts += text;
}

// Whether [from, end) holds exactly `numbers` tokens, each a number.
bool LineIsRow(int from, int end, int numbers) {
  const char* data = CurrentText.data;
  int count = 0;
  int p = from;
  for (;;) {
    while (p < end && (data[p] == ' ' || data[p] == '\t')) ++p;
    if (p >= end) break;
    int start = p;
    while (p < end && data[p] != ' ' && data[p] != '\t') ++p;
    double value = 0;
    if (++count > numbers || ParseNumberText(data + start, p - start, &value) != 1) return false;
  }
  return count == numbers;
}

// A spectrum file that holds nothing, not even its [Components] section.
bool noSpectra = false;

bool HasComponentsSection() {
  char value[8] = "";
  // The default comes back only when the section heading is absent.
  GetSectionValue("Components", "", "absent", value, sizeof value);
  return strcmp(value, "absent") != 0;
}

// Entries of [Components] that the load could not use: a numbered entry beyond
// the first gap of its list, an entry whose value does not hold its items, a line
// that is not an entry. Each of them names points the file holds, so the user is
// told, as of a damaged block.
std::string damagedEntries;

void NoteDamagedEntry(const std::string& key) { AddToNoteList(damagedEntries, key.substr(0, 40)); }

void NoteDamagedEntry(const char* key, int n) {
  char name[64];
  FormatText(name, sizeof name, "%s%d", key, n);
  NoteDamagedEntry(std::string(name));
}

// Where each numbered list of this load stopped (the first number not found);
// 0 for a list the load did not read.
struct ListEnds {
  int gaussian = 0;
  int inlines = 0;
  int text = 0;
  bool checked = false;       // the lists were read to their ends
  bool spectrumFile = false;  // a spectrum file read into a spectrum document
};
ListEnds listEnds;

void ShowOpenMessage(const char* text, MessageIcon icon) {
  ShowMessageBox(text, "Open", MessageButtons::Ok, icon, MessageOwner::None);
}

void ShowPathMessage(const char* format, const char* path, bool preview) {
  if (preview) return;
  char message[kTextSize];
  FormatText(message, sizeof message, format, path);
  ShowOpenMessage(message, MessageIcon::Error);
}

// Identifier of [Parameters]; an absent key leaves "Unknown", which refuses the file.
void ReadIdentifier(char* identifier) {
  CopyText(identifier, kTextSize, "Unknown");
  GetSectionValue("Parameters", "Identifier", "Unknown", identifier, kTextSize);
}

DocumentKind KindOfIdentifier(const char* identifier) {
  if (EqualsIgnoreCase(identifier, "Spectrum")) return DocumentKind::Spectrum;
  if (EqualsIgnoreCase(identifier, "Data")) return DocumentKind::Data;
  if (EqualsIgnoreCase(identifier, "Output")) return DocumentKind::Output;
  return DocumentKind::None;
}

int ComponentValue(const char* key, int n, char* value) {
  char name[64];
  FormatText(name, sizeof name, "%s%d", key, n);
  value[0] = '\0';
  return GetSectionValue("Components", name, "", value, kTextSize);
}

// The two integers of a Data value (columns, rows).
bool ScanColumnsAndRows(const char* value, int* columns, int* rows) {
  return sscanf(value, "%d %d", columns, rows) == 2;
}

// True when a count read from a value ends where it should: at a blank or the
// end of the value. A count run into other characters lost its last digits.
bool CountEndsCleanly(const char* after) { return *after == '\0' || *after == ' ' || *after == '\t'; }

// The same for the rows of a Data value.
bool RowsEndCleanly(const char* value) {
  int used = 0;
  return sscanf(value, "%*d %*d%n", &used) == 0 && used > 0 && CountEndsCleanly(value + used);
}

void SetSlotText(char* field, const char* text) { CopyText(field, kTextSize, text); }

void FormatSpectrumLabel(SpectrumSlot& s, const char* title) {
  FormatText(s.label, kTextSize, "Spectrum: %s, Intensity: %f.", title, s.multiplier);
}

// A lone CR at the end of a file that ends its lines with CR LF is a cut line too.
bool EndsWithLineEnd() {
  const int size = CurrentText.size;
  if (size <= 0) return false;
  char last = CurrentText.data[size - 1];
  if (last == '\n') return true;
  return last == '\r' && !memchr(CurrentText.data, '\n', static_cast<size_t>(size));
}

// Skips to the end of the line at position (the CR or LF, or the end of the text).
int EndOfLine(int position) {
  while (position < CurrentText.size && CurrentText.data[position] != '\r' && CurrentText.data[position] != '\n')
    ++position;
  return position;
}

// The lines after a block's stated rows, from position (just after its last
// number), that read as rows of it, up to the first line that does not.
long long CountFurtherRows(int position, int columns) {
  const char* data = CurrentText.data;
  const int size = CurrentText.size;
  int end = EndOfLine(position);
  // A row that goes on past the stated columns is not this damage.
  if (!LineIsRow(position, end, 0)) return 0;
  long long found = 0;
  for (position = end;; position = end) {
    while (position < size && (data[position] == '\r' || data[position] == '\n')) ++position;
    if (position >= size) return found;
    end = EndOfLine(position);
    if (!LineIsRow(position, end, columns + 1)) return found;
    ++found;
  }
}

// Reads the next token as a number; false when it is not one.
bool ReadNumber(int* position, double* value) {
  int isNumber = 0;
  *position = ReadNumberToken(*position, value, &isNumber);
  return isNumber == 1;
}

// The numbers from a line start on, read on a second thread while the reader
// works through the part before it. No token crosses a line end, so the tokens
// from a line start on are the very tokens the reader meets when it gets there.
class LaterNumbers {
 public:
  // Starts reading at a line start near the middle of [from, end of text), at
  // most limit numbers, up to the first token that is not one.
  LaterNumbers(int from, long long limit) {
    const char* data = CurrentText.data;
    int size = CurrentText.size;
    int middle = from + (size - from) / 2;
    const void* lineEnd = middle < size ? memchr(data + middle, '\n', static_cast<size_t>(size - middle)) : nullptr;
    if (!lineEnd) return;
    start_ = static_cast<int>(static_cast<const char*>(lineEnd) - data) + 1;
    if (start_ >= size) {
      start_ = -1;
      return;
    }
    values_.reserve(static_cast<size_t>(std::min<long long>(limit, (size - start_) / 8 + 1)));
    marks_.reserve(values_.capacity() / kMarkEvery + 2);
    worker_ = std::thread([this, limit] {
      int position = start_;
      for (long long n = 0; n < limit; ++n) {
        if (n % kMarkEvery == 0) {
          try {
            marks_.push_back(position);
          } catch (const std::bad_alloc&) {
            failed_ = true;
            return;
          }
        }
        // A reader that stopped early does not need the rest.
        if ((n & 4095) == 0 && stop_.load(std::memory_order_relaxed)) return;
        double value = 0;
        int isNumber = 0;
        position = ReadNumberToken(position, &value, &isNumber);
        if (isNumber != 1) return;
        try {
          values_.push_back(value);
        } catch (const std::bad_alloc&) {
          failed_ = true;
          return;
        }
      }
    });
  }
  ~LaterNumbers() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
  }
  // The line start the second thread began at, or -1 when the block is not split.
  int Start() const { return start_; }
  // Waits for the second thread; false when it could not keep the numbers (the
  // reader then goes on by itself).
  bool Finished() {
    if (worker_.joinable()) worker_.join();
    return !failed_;
  }
  // The next of those numbers; false where the token is not a number (or the
  // text ends).
  bool Next(double* value) {
    if (next_ >= values_.size()) return false;
    *value = values_[next_++];
    return true;
  }
  // Where the numbers taken by Next end in the text: the thread may have read on.
  int EndOfTaken() const {
    size_t mark = std::min(next_ / kMarkEvery, marks_.size() - 1);
    int position = marks_[mark];
    double value = 0;
    int isNumber = 0;
    for (size_t k = mark * kMarkEvery; k < next_; ++k) position = ReadNumberToken(position, &value, &isNumber);
    return position;
  }

 private:
  static constexpr size_t kMarkEvery = 4096;
  int start_ = -1;
  std::vector<int> marks_;  // the position after every kMarkEvery-th number
  std::vector<double> values_;
  size_t next_ = 0;
  std::atomic<bool> stop_{false};
  bool failed_ = false;
  std::thread worker_;
};

// The reader of one block: columns that fit the table get slots, the numbers of
// any column beyond are still read (so the rows stay aligned) and dropped.
// countTold: the count's entry was already told as damaged, which covers the
// rows it leaves unread.
BlockResult ReadBlock(const char* heading, int columns, int rows, double factor, bool preview, bool countTold = false) {
  int at = FindText(heading);
  if (at < 0) {
    // The components name the block, so a file without it was cut short.
    if (!preview && columns > 0 && rows > 0) NoteDamagedBlock(heading);
    return BlockResult::Read;
  }
  int position = EndOfLine(at + static_cast<int>(strlen(heading)));

  const int first = SpectrumTable.slotCount;
  const bool dataHeading = strcmp(heading, "[Data]") == 0;
  double m0 = 1;
  if (SpectrumTable.documentKind == DocumentKind::Spectrum && first < kMaxSlots)
    m0 = SpectrumTable.slots[first].multiplier;
  if (columns < 0) columns = 0;
  const int fit = columns < kMaxSlots - first ? columns : kMaxSlots - first;
  const int storedRows = rows < 0 ? 0 : (rows > kMaxPoints ? kMaxPoints : rows);
  if (fit == 0 && columns > 0) return BlockResult::TableFull;

  // What each fitted column was before the block, so that a dropped block gives
  // back a slot its caller prepared (an output entry) instead of releasing it.
  std::vector<char> allocatedHere(static_cast<size_t>(fit), 0);
  std::vector<SlotKind> kindBefore(static_cast<size_t>(fit), SlotKind::Empty);
  int listAdded = 0;

  auto dropBlock = [&](int upTo) {
    for (int c = 0; c < upTo; ++c) {
      int index = first + c;
      if (allocatedHere[static_cast<size_t>(c)]) {
        ReleaseSlot(index);
      } else {
        SpectrumSlot& s = SpectrumTable.slots[index];
        s.kind = kindBefore[static_cast<size_t>(c)];
        s.pointCount = 0;
        s.name[0] = '\0';
      }
    }
    for (; listAdded > 0; --listAdded) ListDeleteEntry(ListEntryCount() - 1);
  };

  char title[kTextSize];
  for (int c = 0; c < fit; ++c) {
    int index = first + c;
    SpectrumSlot& s = SpectrumTable.slots[index];
    kindBefore[static_cast<size_t>(c)] = s.kind;
    if (s.kind == SlotKind::Empty || !s.x || !s.y) {
      allocatedHere[static_cast<size_t>(c)] = 1;
      if (!AllocateSlot(index)) {
        dropBlock(c + 1);
        return BlockResult::Refused;
      }
    }
    if (s.multiplier == 0) s.multiplier = 1;
    if (dataHeading) {
      position = ReadToken(position, title, sizeof title);
      SetSlotText(s.name, title);
      if (SpectrumTable.documentKind == DocumentKind::Output) {
        FormatText(s.label, kTextSize, "Calculated %s", title);
        SetSlotText(s.columnTitle, s.label);
        s.shown = 1;
      } else {
        SetSlotText(s.columnTitle, title);
        FormatSpectrumLabel(s, title);
      }
      if (!preview) {
        ListAddEntry(s.label);
        ++listAdded;
      }
    } else {
      size_t length = strlen(heading);
      CopyTextN(s.name, kTextSize, heading + 1, length >= 2 ? length - 2 : 0);
      if (SpectrumTable.documentKind == DocumentKind::Spectrum) {
        s.multiplier = m0;
        SetSlotText(s.columnTitle, s.name);
        FormatSpectrumLabel(s, s.name);
        if (!preview) {
          ListAddEntry(s.label);
          ++listAdded;
        }
      }
    }
    s.pointCount = storedRows;
    s.kind = SlotKind::Spectrum;
  }
  // Titles of the columns beyond the table, so that the rows start where they should.
  if (dataHeading) {
    for (int c = fit; c < columns && position < CurrentText.size; ++c) position = ReadToken(position, title, sizeof title);
  }

  // Rows beyond the point arrays are still read and must be numbers too; each
  // number read consumes a token, so the loops end with the text.
  // The rows are read in chunks and stored column by column: writing a row
  // straight into a wide table touches two pages per column for every row.
  constexpr int kChunkRows = 64;
  std::vector<double> chunkX(kChunkRows);
  std::vector<double> chunkY(static_cast<size_t>(kChunkRows) * static_cast<size_t>(fit));
  auto storeChunk = [&](int firstRow, int count) {
    for (int c = 0; c < fit; ++c) {
      SpectrumSlot& s = SpectrumTable.slots[first + c];
      for (int k = 0; k < count; ++k) {
        s.x[firstRow + k] = chunkX[static_cast<size_t>(k)];
        s.y[firstRow + k] = factor * chunkY[static_cast<size_t>(k) * static_cast<size_t>(fit) + static_cast<size_t>(c)];
      }
    }
  };
  // A large block is read from both ends of its text at once.
  const long long numbers = static_cast<long long>(rows < 0 ? 0 : rows) * (static_cast<long long>(columns) + 1);
  std::unique_ptr<LaterNumbers> later;
  if (numbers >= ParallelBlockNumbers && std::thread::hardware_concurrency() >= 2)
    later = std::make_unique<LaterNumbers>(position, numbers);
  bool inLater = false;
  auto nextNumber = [&](double* value) {
    if (!inLater) {
      int isNumber = 0;
      int end = ReadNumberToken(position, value, &isNumber);
      // A token that ends at or beyond the line start began there: it is the
      // second thread's first.
      if (!later || later->Start() < 0 || end < later->Start() || !later->Finished()) {
        position = end;
        return isNumber == 1;
      }
      inLater = true;
    }
    return later->Next(value);
  };

  bool complete = true;
  int chunkStart = 0, inChunk = 0;
  for (int r = 0; r < rows && complete; ++r) {
    double x = 0;
    if (!nextNumber(&x)) {
      complete = false;
      break;
    }
    bool stored = r < kMaxPoints;
    if (stored) chunkX[static_cast<size_t>(inChunk)] = x;
    for (int c = 0; c < columns; ++c) {
      double y = 0;
      if (!nextNumber(&y)) {
        complete = false;
        break;
      }
      if (c < fit && stored) chunkY[static_cast<size_t>(inChunk) * static_cast<size_t>(fit) + static_cast<size_t>(c)] = y;
    }
    if (complete && stored && ++inChunk == kChunkRows) {
      storeChunk(chunkStart, inChunk);
      chunkStart += inChunk;
      inChunk = 0;
    }
  }
  if (complete && inChunk > 0) storeChunk(chunkStart, inChunk);
  if (complete && !preview) {
    NoteCutBlock(heading, columns, fit, rows);
    long long further = countTold ? 0 : CountFurtherRows(inLater ? later->EndOfTaken() : position, columns);
    if (further > 0) NoteShortCount(heading, rows, rows + further);
  }
  if (!complete) {
    dropBlock(fit);
    if (!preview) NoteDamagedBlock(heading);
    return BlockResult::Read;
  }
  SpectrumTable.slotCount = first + fit;
  return fit < columns ? BlockResult::TableFull : BlockResult::Read;
}

// A file loaded with no document open starts one: the header from its
// [Parameters], its kind, and for a spectrum file the summarized spectrum's
// slot. Returns false when that slot would not fit the table.
bool StartDocument(const char* path, DocumentKind kind, const char* notation, bool preview) {
  DocumentHeader& h = SpectrumTable.header;
  GetSectionValue("Parameters", "Substance", "Unknown", h.substance, kTextSize);
  GetSectionValue("Parameters", "Owner", "Unknown", h.owner, kTextSize);
  GetSectionValue("Parameters", "Solvent", "Unknown", h.solvent, kTextSize);
  GetSectionValue("Parameters", "Concentration", "Unknown", h.concentration, kTextSize);
  GetSectionValue("Parameters", "Cell Lenght", "Unknown", h.cellLength, kTextSize);
  GetSectionValue("Parameters", "Annotation", "-", h.annotation, kTextSize);
  CopyText(h.fileName, kTextSize, path);
  CopyText(h.dataNotation, kTextSize, notation);
  if (!preview) GetSectionValue("Parameters", "X unit", "", DocumentSource.xUnit, kTextSize);
  SpectrumTable.documentKind = kind;
  if (kind != DocumentKind::Spectrum || preview) return true;

  int index = SpectrumTable.slotCount;
  if (index >= kMaxSlots || !AllocateSlot(index)) return false;
  SpectrumSlot& s = SpectrumTable.slots[index];
  s.kind = SlotKind::Spectrum;
  s.shown = 1;
  s.pointCount = 0;
  s.multiplier = 1;
  SetSlotText(s.label, kSummaryText);
  SetSlotText(s.name, kSummaryText);
  SetSlotText(s.columnTitle, kSummaryText);
  ListAddEntry(s.label);
  SpectrumTable.slotCount = index + 1;
  return true;
}

// Gaussian<n> entries. Returns false when the table is full.
bool ReadGaussians(const char* path, int* componentsRead) {
  char value[kTextSize];
  for (int n = 1; n <= kMaxNumberedEntries; ++n) {
    if (ComponentValue("Gaussian", n, value) == 0) {
      listEnds.gaussian = n;
      break;
    }
    int index = SpectrumTable.slotCount;
    if (index >= kMaxSlots) return false;
    if (!AllocateSlot(index)) continue;
    SpectrumSlot& s = SpectrumTable.slots[index];
    // A half width of 0 or less has no curve (0 gives NaN): such an entry is
    // refused like an unreadable one.
    if (sscanf(value, "%lf %lf %lf", &s.peakPosition, &s.multiplier, &s.halfWidth) != 3 || !(s.halfWidth > 0)) {
      ReleaseSlot(index);
      char message[kTextSize];
      FormatText(message, sizeof message, "%d. Gaussian component is invalid \nin file %s.", n, path);
      ShowOpenMessage(message, MessageIcon::Warning);
      continue;
    }
    FormatText(s.label, kTextSize, "Gaussian peak at: %.1f nm , Intensity: %.2f, Half width: %.2f", s.peakPosition,
               s.multiplier, s.halfWidth);
    SetSlotText(s.columnTitle, s.label);
    ListAddEntry(s.label);
    s.kind = SlotKind::Gaussian;
    ComputeGaussianCurve(index);
    SpectrumTable.slotCount = index + 1;
    ++*componentsRead;
  }
  return true;
}

// Inline<n> entries: a named one-column block each, with its intensity. Returns
// false when the table is full.
bool ReadInlineSpectra(int* componentsRead, bool preview) {
  char value[kTextSize];
  char name[kTextSize];
  for (int n = 1; n <= kMaxNumberedEntries; ++n) {
    if (ComponentValue("Inline", n, value) == 0) {
      listEnds.inlines = n;
      break;
    }
    int index = SpectrumTable.slotCount;
    if (index >= kMaxSlots) return false;
    int rows = 0;
    double intensity = 0;
    bool complete;
    bool countTold = false;
    if (value[0] == '"') {
      const char* close = strchr(value + 1, '"');
      size_t length = close ? static_cast<size_t>(close - (value + 1)) : strlen(value + 1);
      CopyTextN(name, sizeof name, value + 1, length);
      const char* rest = close ? close + 1 : value + strlen(value);
      int used = 0;
      int got = sscanf(rest, "%d%n %lf", &rows, &used, &intensity);
      complete = got == 2;
      countTold = complete && !CountEndsCleanly(rest + used);
      if (countTold) NoteDamagedEntry("Inline", n);
      ++*componentsRead;
    } else {
      int used = 0;
      int got = sscanf(value, "%1999s %d%n %lf", name, &rows, &used, &intensity);
      complete = got == 3;
      countTold = complete && !CountEndsCleanly(value + used);
      if (countTold) NoteDamagedEntry("Inline", n);
    }
    if (!complete && !preview) NoteDamagedEntry("Inline", n);
    // The block reader takes the intensity from the slot it is about to fill.
    if (complete) SpectrumTable.slots[index].multiplier = intensity;
    if (complete) {
      std::string heading = std::string("[") + name + "]";
      if (ReadBlock(heading.c_str(), 1, rows, 1, preview, countTold) == BlockResult::TableFull) return false;
      char htKey[32];
      FormatText(htKey, sizeof htKey, "HT%d", n);
      if (!preview && SpectrumTable.slotCount == index + 1) ReadHtBlock(htKey, index, 1, rows);
    }
  }
  return true;
}

// Text<n> entries of an output or a data matrix: a title with an optional linked
// text block and an optional curve. Each entry with a link or a curve takes one
// slot, whether its block was read, absent or malformed.
bool ReadOutputEntries(bool preview) {
  char title[kTextSize];
  char link[kTextSize];
  char curve[kTextSize];
  char word[kTextSize];
  for (int n = 1; n <= kMaxNumberedEntries; ++n) {
    if (preview && n > 3) break;
    if (ComponentValue("Text", n, title) == 0) {
      if (!preview) listEnds.text = n;
      break;
    }
    ComponentValue("Textlink", n, link);
    ComponentValue("Textdata", n, curve);
    if (link[0] == '\0' && curve[0] == '\0') {
      // Every entry the jobs write shows a text or a curve: one with neither lost its line.
      if (!preview) NoteDamagedEntry("Text", n);
      continue;
    }
    int index = SpectrumTable.slotCount;
    if (index >= kMaxSlots) return false;
    SpectrumSlot& s = SpectrumTable.slots[index];
    if (curve[0] != '\0') {
      if (!AllocateSlot(index)) return false;
      s.kind = SlotKind::OutputCurve;
      if (StartsWith(title, "Calculated spectrum component") || StartsWith(title, "Calculated pure spectrum"))
        s.shown = 1;
      int rows = 0;
      int used = 0;
      if (sscanf(curve, "%1999s %d%n", word, &rows, &used) == 2) {
        bool countTold = !CountEndsCleanly(curve + used);
        if (!preview && countTold) NoteDamagedEntry("Textdata", n);
        std::string heading = std::string("[") + word + "]";
        ReadBlock(heading.c_str(), 1, rows, 1, preview, countTold);
      } else if (!preview) {
        NoteDamagedEntry("Textdata", n);
      }
    } else {
      // A text entry has no points; give it a clean record and an empty range.
      ReleaseSlot(index);
      s.maxX = s.maxY = -kLargestDouble;
      s.minX = s.minY = kLargestDouble;
    }
    if (link[0] != '\0' && sscanf(link, "%1999s", word) == 1) SetSlotText(s.name, word);
    s.kind = curve[0] != '\0' ? SlotKind::OutputCurve : SlotKind::OutputText;
    SetSlotText(s.label, title);
    SetSlotText(s.columnTitle, title);
    if (!preview) ListAddEntry(s.label);
    // Counted once, also when the block reader has already counted the curve.
    SpectrumTable.slotCount = index + 1;
  }
  return true;
}

// An HT block: its key in [Components] gives the columns and rows, and each row
// holds an abscissa and one value per column for the slots from first on, which
// the block of the same points has just filled. A block that does not match them
// is dropped whole, as a damaged one. Searched from the data on, since it is
// written after every other block.
void ReadHtBlock(const char* key, int first, int columns, int rows) {
  char value[kTextSize] = "";
  int htColumns = 0, htRows = 0;
  if (GetSectionValue("Components", key, "", value, kTextSize) <= 0 || !ScanColumnsAndRows(value, &htColumns, &htRows))
    return;
  char heading[80];
  FormatText(heading, sizeof heading, "\n[%s]", key);
  int dataAt = FindText("[Data]");
  int at = FindText(heading, dataAt < 0 ? 0 : dataAt);
  if (at < 0) return;
  bool usable = htColumns == columns && htRows == rows && first + columns <= SpectrumTable.slotCount;
  for (int c = 0; usable && c < columns; ++c)
    usable = SpectrumTable.slots[first + c].pointCount == std::min(rows, kMaxPoints);
  if (!usable) {
    NoteDamagedBlock(heading + 1);
    return;
  }
  for (int c = 0; c < columns; ++c) {
    if (!AllocateSlotHt(first + c)) return;
  }
  int position = EndOfLine(at + static_cast<int>(strlen(heading)));
  for (int r = 0; r < rows; ++r) {
    double x = 0;
    bool complete = ReadNumber(&position, &x);
    for (int c = 0; c < columns && complete; ++c) {
      double ht = 0;
      complete = ReadNumber(&position, &ht);
      if (complete && r < kMaxPoints) SpectrumTable.slots[first + c].ht[r] = ht;
    }
    if (!complete) {
      for (int c = 0; c < columns; ++c) ReleaseSlotHt(first + c);
      NoteDamagedBlock(heading + 1);
      return;
    }
  }
}

// The number that follows family at the start of key (case ignored), or -1 when
// key is not one of the family's entries.
int NumberedKey(const std::string& key, const char* family) {
  size_t length = strlen(family);
  if (key.size() <= length || key.size() > length + 9) return -1;
  if (!EqualsIgnoreCase(key.substr(0, length).c_str(), family)) return -1;
  int number = 0;
  for (size_t i = length; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return -1;
    number = number * 10 + (key[i] - '0');
  }
  return number;
}

// The keys a spectrum file's [Components] holds besides its Gaussian and Inline entries.
bool IsSpectrumFileKey(const std::string& key) {
  return EqualsIgnoreCase(key.c_str(), "Data") || EqualsIgnoreCase(key.c_str(), "HT") || NumberedKey(key, "HT") >= 0;
}

void CheckComponentEntry(const std::string& key) {
  int number;
  if ((number = NumberedKey(key, "Textdata")) >= 0 || (number = NumberedKey(key, "Textlink")) >= 0 ||
      (number = NumberedKey(key, "Text")) >= 0) {
    if (listEnds.text > 0 && number >= listEnds.text) NoteDamagedEntry(key);
  } else if ((number = NumberedKey(key, "Gaussian")) >= 0) {
    if (listEnds.gaussian > 0 && number >= listEnds.gaussian) NoteDamagedEntry(key);
  } else if ((number = NumberedKey(key, "Inline")) >= 0) {
    if (listEnds.inlines > 0 && number >= listEnds.inlines) NoteDamagedEntry(key);
  } else if (listEnds.spectrumFile && !IsSpectrumFileKey(key)) {
    // Only the editor writes spectrum files, and it writes no other key.
    NoteDamagedEntry(key);
  }
}

// The lines of [Components] up to the first heading after it, against what the
// numbered lists read: a list stops at its first gap, so the entries after a
// damaged key would otherwise be lost without a word. Jobs add keys of their own
// to outputs; those are left alone.
void CheckComponentEntries() {
  int at = FindText("[Components]");
  if (at < 0) return;
  const char* data = CurrentText.data;
  const int size = CurrentText.size;
  int position = EndOfLine(at + static_cast<int>(strlen("[Components]")));
  for (;;) {
    while (position < size && (data[position] == '\r' || data[position] == '\n')) ++position;
    if (position >= size || data[position] == '[') return;
    int end = EndOfLine(position);
    std::string line(data + position, static_cast<size_t>(end - position));
    position = end;
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    size_t equals = line.find('=');
    std::string key = line.substr(first, equals == std::string::npos ? std::string::npos : equals - first);
    key.erase(key.find_last_not_of(" \t") + 1);
    if (equals == std::string::npos) {
      NoteDamagedEntry(key);
      continue;
    }
    CheckComponentEntry(key);
  }
}

}  // namespace

static void WarnDamagedEntries(const char* path) {
  if (damagedEntries.empty()) return;
  bool several = damagedEntries.find(", ") != std::string::npos;
  char text[kTextSize];
  FormatText(text, sizeof text, "File %s is damaged:\nthe %s %s of [Components] cannot be read,\nand %s not loaded.",
             path, several ? "entries" : "entry", damagedEntries.c_str(), several ? "were" : "was");
  damagedEntries.clear();
  ShowOpenMessage(text, MessageIcon::Warning);
}

static void WarnNoSpectra(const char* path) {
  if (!noSpectra) return;
  noSpectra = false;
  char text[kTextSize];
  FormatText(text, sizeof text, "File %s holds no spectra:\nit has no [Components] section and may be cut short.",
             path);
  ShowOpenMessage(text, MessageIcon::Warning);
}

static void WarnShortCounts(const char* path) {
  if (shortCounts.empty()) return;
  char text[kTextSize];
  FormatText(text, sizeof text, "File %s is damaged:%s.\nOnly the stated rows were loaded.", path, shortCounts.c_str());
  shortCounts.clear();
  ShowOpenMessage(text, MessageIcon::Warning);
}

static void WarnCutBlocks(const char* path) {
  if (cutBlocks.empty()) return;
  char text[kTextSize];
  FormatText(text, sizeof text, "File %s holds more than the program takes:%s.\nThey were left out.", path,
             cutBlocks.c_str());
  cutBlocks.clear();
  ShowOpenMessage(text, MessageIcon::Warning);
}

static void WarnDamagedBlocks(const char* path) {
  if (damagedBlocks.empty()) return;
  bool several = damagedBlocks.find(", ") != std::string::npos;
  char text[kTextSize];
  FormatText(text, sizeof text,
             "File %s is damaged:\nthe %s %s %s cut short or %s something\nthat is not a number, and %s not loaded.",
             path, several ? "blocks" : "block", damagedBlocks.c_str(), several ? "are" : "is",
             several ? "hold" : "holds", several ? "were" : "was");
  damagedBlocks.clear();
  ShowOpenMessage(text, MessageIcon::Warning);
}

static ImportResult LoadNativeFile(const char* path, bool preview);

DocumentKind NativeFileKind() {
  char identifier[kTextSize];
  ReadIdentifier(identifier);
  return KindOfIdentifier(identifier);
}

ImportResult LoadNativeDocument(const char* path, bool preview) {
  if (!path) path = "";
  damagedBlocks.clear();
  cutBlocks.clear();
  shortCounts.clear();
  noSpectra = false;
  damagedEntries.clear();
  listEnds = ListEnds();
  ImportResult result = LoadNativeFile(path, preview);
  if (listEnds.checked && !preview) CheckComponentEntries();
  WarnDamagedEntries(path);
  WarnDamagedBlocks(path);
  WarnCutBlocks(path);
  WarnShortCounts(path);
  WarnNoSpectra(path);
  return result;
}

static ImportResult LoadNativeFile(const char* path, bool preview) {
  char identifier[kTextSize];
  ReadIdentifier(identifier);
  if (strcmp(identifier, "Unknown") == 0) {
    ShowPathMessage("Can't identify file type\nof file %s.\nLoading aborted.", path, preview);
    return ImportResult::Refused;
  }
  DocumentKind fileKind = KindOfIdentifier(identifier);
  char notation[kTextSize] = "Unknown";
  GetSectionValue("Parameters", "Data notation", "Unknown", notation, kTextSize);

  bool starts = SpectrumTable.documentKind == DocumentKind::None ||
                (SpectrumTable.documentKind == DocumentKind::Data && SpectrumTable.slotCount == 0 &&
                 SpectrumTable.appendMode);
  if (starts && !StartDocument(path, fileKind, notation, preview)) return ImportResult::Loaded;

  int componentsRead = 0;
  const int componentsFrom = SpectrumTable.slotCount;
  if (SpectrumTable.documentKind == DocumentKind::Spectrum && !preview) {
    if (!ReadGaussians(path, &componentsRead)) return ImportResult::Loaded;
    if (!ReadInlineSpectra(&componentsRead, preview)) return ImportResult::Loaded;
    listEnds.checked = true;
    listEnds.spectrumFile = fileKind == DocumentKind::Spectrum;
  }

  char value[kTextSize] = "Unknown";
  int columns = 0, rows = 0;
  if (GetSectionValue("Components", "Data", "Unknown", value, kTextSize) > 0 &&
      ScanColumnsAndRows(value, &columns, &rows)) {
    // A spectrum file's [Data] block holds its summarized spectrum, which is
    // recomputed from the components instead.
    if (SpectrumTable.documentKind == DocumentKind::Spectrum && !preview && componentsRead > 0)
      return ImportResult::Loaded;
    bool countTold = !RowsEndCleanly(value);
    if (!preview && countTold) NoteDamagedEntry(std::string("Data"));
    int first = SpectrumTable.slotCount;
    if (ReadBlock("[Data]", columns, rows, 1, preview, countTold) == BlockResult::TableFull) return ImportResult::Loaded;
    if (!preview && SpectrumTable.documentKind != DocumentKind::Spectrum) ReadHtBlock("HT", first, columns, rows);
  } else if (!preview && (fileKind == DocumentKind::Data || fileKind == DocumentKind::Output) &&
             FindText("[Components]") < 0) {
    // A data matrix or an output always lists its blocks: without the list the file was cut.
    NoteDamagedBlock("[Components]");
  } else if (!preview && fileKind == DocumentKind::Spectrum && SpectrumTable.slotCount == componentsFrom &&
             !EndsWithLineEnd()) {
    // A spectrum file may hold no component, but not a last line without its end:
    // such a file was cut, and whatever followed is lost.
    NoteDamagedBlock("[Components]");
  } else if (FindText("[Data]") >= 0 && !preview) {
    // A [Data] block that no readable entry of [Components] describes cannot be
    // placed, and would be lost without a word.
    NoteDamagedBlock("[Data]");
  } else if (!preview && fileKind == DocumentKind::Spectrum && SpectrumTable.slotCount == componentsFrom &&
             !HasComponentsSection()) {
    // Every spectrum file is saved with its [Components], empty or not: one
    // without it was cut before them.
    noSpectra = true;
  }

  if (SpectrumTable.documentKind == DocumentKind::Output || SpectrumTable.documentKind == DocumentKind::Data) {
    if (ReadOutputEntries(preview)) listEnds.checked = true;
  }
  return ImportResult::Loaded;
}

int ReadDataBlock(const char* heading, int columns, int rows, double factor, bool preview) {
  return ReadBlock(heading ? heading : "", columns, rows, factor, preview) == BlockResult::Refused ? 0 : 1;
}

ImportResult AppendDataRows(const char* path) {
  if (!path) path = "";
  char identifier[kTextSize];
  ReadIdentifier(identifier);
  if (strcmp(identifier, "Unknown") == 0) {
    ShowPathMessage("Can't identify file type\nof file %s.\nLoading aborted.", path, false);
    return ImportResult::Refused;
  }
  if (!EqualsIgnoreCase(identifier, "Data")) {
    ShowPathMessage("Invalid file type\nof file %s.\nLoading aborted.", path, false);
    return ImportResult::Refused;
  }
  char value[kTextSize] = "Unknown";
  int columns = 0, rows = 0;
  if (GetSectionValue("Components", "Data", "Unknown", value, kTextSize) <= 0 ||
      !ScanColumnsAndRows(value, &columns, &rows))
    return ImportResult::Loaded;
  const int count = SpectrumTable.slotCount;
  if (columns != count) {
    ShowPathMessage("Number of data columns in %s differs from \nthe loaded data file.\nLoading aborted.", path, false);
    return ImportResult::Refused;
  }
  int at = FindText("[Data]");
  if (at < 0) return ImportResult::Loaded;
  char skipped[kTextSize];
  int position = ReadToken(at + 6, skipped, sizeof skipped);
  position = ReadRestOfLine(position, skipped, sizeof skipped);

  // A row is appended whole or not at all: a malformed number undoes the points
  // its row had already added, so the columns stay aligned.
  std::vector<int32_t> rowStart(static_cast<size_t>(count));
  for (int r = 0; r < rows; ++r) {
    for (int s = 0; s < count; ++s) rowStart[static_cast<size_t>(s)] = SpectrumTable.slots[s].pointCount;
    double x = 0;
    if (!ReadNumber(&position, &x)) break;
    bool complete = true;
    for (int s = 0; s < count; ++s) {
      SpectrumSlot& slot = SpectrumTable.slots[s];
      double y = 0;
      if (!ReadNumber(&position, &y)) {
        complete = false;
        break;
      }
      // A slot holding 4999 points is full: its numbers are read and dropped.
      int n = slot.pointCount;
      if (slot.x && slot.y && n >= 0 && n < 4999) {
        slot.x[n] = x;
        slot.y[n] = y;
        slot.pointCount = n + 1;
      }
    }
    if (!complete) {
      for (int s = 0; s < count; ++s) SpectrumTable.slots[s].pointCount = rowStart[static_cast<size_t>(s)];
      break;
    }
  }
  return ImportResult::Loaded;
}
