// The store step of every reader. Every spectrum is decoded before this runs,
// so a refusal leaves the table as it was.
#include "import/spectrum_store.h"

#include <cstring>

#include "document/document_source.h"
#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "platform/message_box.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"

namespace {

// Tells the user (unless preview) that the table has no room for the file.
ImportResult RefuseNoRoom(const char* path, bool preview) {
  if (!preview) {
    char text[kTextSize];
    FormatText(text, sizeof text,
               "Can't load %s:\nit needs more spectra than the %d\nthe table can hold.\nLoading aborted.", path,
               kMaxSlots);
    ShowMessageBox(text, "Open", MessageButtons::Ok, MessageIcon::Error);
  }
  return ImportResult::Refused;
}

// Tells the user once (unless preview) that a file held more points than a slot
// takes: which step the points were thinned with, and any points left out at the
// end (pointsRead of pointsInFile were read).
void WarnPointsLeftOut(const char* path, bool preview, long long pointsInFile, long long pointsRead, int keptEvery) {
  if (preview || pointsInFile <= kMaxPoints) return;
  char text[kTextSize], kept[kTextSize] = "", leftOut[kTextSize] = "", ordinal[32];
  FormatOrdinal(keptEvery, ordinal, sizeof ordinal);
  if (keptEvery > 1)
    FormatText(kept, sizeof kept, "\nKept every %s of %lld points.", ordinal, pointsRead);
  if (pointsInFile > pointsRead)
    FormatText(leftOut, sizeof leftOut, "\nThe last %lld points are left out.", pointsInFile - pointsRead);
  FormatText(text, sizeof text, "%s holds %lld points;\na spectrum takes at most %d.%s%s", path, pointsInFile,
             kMaxPoints, kept, leftOut);
  ShowMessageBox(text, "Open", MessageButtons::Ok, MessageIcon::Warning);
}

// A file whose data held no point is never a load: the user hears what the
// reader found wrong, or that there was nothing to read.
ImportResult RefuseEmpty(const char* path, bool preview, const ImportedSpectrum& in) {
  if (!preview) {
    char text[kTextSize];
    if (in.damage[0])
      FormatText(text, sizeof text, "Can't load %s:\n%s.\nNo points were read.\nLoading aborted.", path, in.damage);
    else
      FormatText(text, sizeof text, "Can't load %s:\nit holds no points.\nLoading aborted.", path);
    ShowMessageBox(text, "Open", MessageButtons::Ok, MessageIcon::Error);
  }
  return ImportResult::Refused;
}

// Tells the user (unless preview) where a damaged file went wrong and how much
// of it was read, so that a partial spectrum is never taken for the whole one.
void WarnDamage(const char* path, bool preview, const ImportedSpectrum& in) {
  if (preview || !in.damage[0]) return;
  char text[kTextSize], count[kTextSize];
  if (in.pointsStated >= 0)
    FormatText(count, sizeof count, "%d of the %lld points it states were read.", in.pointCount, in.pointsStated);
  else
    FormatText(count, sizeof count, "%d point%s read.", in.pointCount, in.pointCount == 1 ? " was" : "s were");
  FormatText(text, sizeof text, "%s is damaged:\n%s.\n%s", path, in.damage, count);
  ShowMessageBox(text, "Open", MessageButtons::Ok, MessageIcon::Warning);
}

// A binary file whose signature lost a byte can pass for a column file and
// give a handful of two-point spectra of zeros: that is never a measurement.
bool LooksLikeDamagedBinary(const std::vector<ImportedSpectrum>& spectra) {
  if (!CurrentText.data || CurrentText.size <= 0 ||
      !memchr(CurrentText.data, '\0', static_cast<size_t>(CurrentText.size)))
    return false;
  for (const ImportedSpectrum& in : spectra) {
    if (in.pointCount > 2) return false;
    for (int i = 0; i < in.pointCount; ++i)
      if (in.y[static_cast<size_t>(i)] != 0.0) return false;
  }
  return true;
}

ImportResult RefuseDamagedBinary(const char* path, bool preview) {
  if (!preview) {
    char text[kTextSize];
    FormatText(text, sizeof text,
               "Can't load %s:\nit is a binary file whose spectra read as at most two points of zeros;\n"
               "it may be a damaged instrument file.\nLoading aborted.",
               path);
    ShowMessageBox(text, "Open", MessageButtons::Ok, MessageIcon::Error);
  }
  return ImportResult::Refused;
}

// Makes a Spectrum document of an import started with no document open: slot 0
// becomes the summarized spectrum, fileName the path.
void StartImportedDocument(const char* path, bool preview) {
  SpectrumTable.documentKind = DocumentKind::Spectrum;
  SpectrumSlot& summary = SpectrumTable.slots[0];
  summary.kind = SlotKind::Spectrum;
  summary.shown = 1;
  summary.multiplier = 1.0;
  CopyText(summary.name, kTextSize, "Summarized spectrum");
  CopyText(summary.label, kTextSize, "Summarized spectrum");
  CopyText(SpectrumTable.header.fileName, kTextSize, path);
  if (!preview) ListInsertEntryAtTop(summary.label);
}

static char storedNotation[kTextSize];

void NoteStoredNotation(const HeaderFields& h) {
  if (h.set & kSetDataNotation) CopyText(storedNotation, kTextSize, h.dataNotation);
}

// Copies the header fields a file stated into the document header.
void CopyHeaderFields(const HeaderFields& h) {
  DocumentHeader& d = SpectrumTable.header;
  if (h.set & kSetCellLength) CopyText(d.cellLength, kTextSize, h.cellLength);
  if (h.set & kSetSubstance) CopyText(d.substance, kTextSize, h.substance);
  if (h.set & kSetOwner) CopyText(d.owner, kTextSize, h.owner);
  if (h.set & kSetSolvent) CopyText(d.solvent, kTextSize, h.solvent);
  if (h.set & kSetConcentration) CopyText(d.concentration, kTextSize, h.concentration);
  if (h.set & kSetAnnotation) CopyText(d.annotation, kTextSize, h.annotation);
  if (h.set & kSetDataNotation) CopyText(d.dataNotation, kTextSize, h.dataNotation);
  if (h.set & kSetMeanResidueWeight) CopyText(d.meanResidueWeight, kTextSize, h.meanResidueWeight);
  if (h.set & kSetMolecularWeight) CopyText(d.molecularWeight, kTextSize, h.molecularWeight);
  if (h.set & kSetResidues) CopyText(d.residues, kTextSize, h.residues);
  if (h.set & kSetStatedCellLength) CopyText(d.statedCellLength, kTextSize, h.statedCellLength);
  if (h.set & kSetStatedConcentration) CopyText(d.statedConcentration, kTextSize, h.statedConcentration);
}

// Gives the slot the spectrum's HT channel, or none when the file had none.
void StoreSlotHt(int slot, const ImportedSpectrum& in) {
  if (in.ht.empty() || in.pointCount <= 0 || in.ht.size() < static_cast<size_t>(in.pointCount)) return;
  if (AllocateSlotHt(slot) != 1) return;  // the points stay; only the HT channel is missing
  memcpy(SpectrumTable.slots[slot].ht, in.ht.data(), sizeof(double) * static_cast<size_t>(in.pointCount));
}

void StorePoints(SpectrumSlot* s, const ImportedSpectrum& in) {
  s->pointCount = in.pointCount;
  if (in.pointCount > 0) {
    memcpy(s->x, in.x.data(), sizeof(double) * static_cast<size_t>(in.pointCount));
    memcpy(s->y, in.y.data(), sizeof(double) * static_cast<size_t>(in.pointCount));
  }
}

// A spectrum its reader thinned while reading (a column file, row by row) was
// read whole; otherwise what did not fit the reader's arrays was left out.
long long PointsReadOf(const ImportedSpectrum& in, long long pointsRead) {
  return in.keptEvery > 1 ? in.pointsInFile : pointsRead;
}

// A slot about to be filled gets fresh arrays when it is free (or lacks them).
bool PrepareSlot(int index) {
  SpectrumSlot& s = SpectrumTable.slots[index];
  if (s.kind == SlotKind::Empty || !s.x || !s.y) return AllocateSlot(index) == 1;
  return true;
}

}  // namespace

ImportResult StoreImportedSpectrum(const char* path, bool preview, const ImportedSpectrum& decoded) {
  if (decoded.pointCount <= 0) return RefuseEmpty(path, preview, decoded);
  // A file with more points than a slot keeps every k-th of them.
  long long pointsRead = PointsReadOf(decoded, decoded.pointCount);
  ImportedSpectrum thinned;
  if (decoded.pointCount > kMaxPoints) {
    thinned = decoded;
    FitPointsToSlot(&thinned);
  }
  const ImportedSpectrum& in = decoded.pointCount > kMaxPoints ? thinned : decoded;
  bool newDocument = SpectrumTable.documentKind == DocumentKind::None;
  int index = newDocument ? 1 : SpectrumTable.slotCount;
  if (index >= kMaxSlots) return RefuseNoRoom(path, preview);
  if (newDocument) {
    if (AllocateSlot(0) != 1) return ImportResult::NotMine;
    SpectrumTable.slotCount = 1;
  }
  if (!PrepareSlot(index)) return ImportResult::NotMine;

  SpectrumSlot& s = SpectrumTable.slots[index];
  s.kind = SlotKind::Spectrum;
  StorePoints(&s, in);
  StoreSlotHt(index, in);
  s.multiplier = 1.0;
  if (in.named) {
    CopyText(s.name, kTextSize, in.name);
    CopyText(s.columnTitle, kTextSize, in.columnTitle);
  } else {
    // A title is shown whole (it may hold points and brackets); a path, or a file
    // that states no title, is shown by the file's base name.
    CopyText(s.name, kTextSize, in.name[0] ? in.name : path);
    if (in.titled && in.name[0])
      CopyText(s.columnTitle, kTextSize, in.name);
    else
      BaseNameOf(s.name, s.columnTitle, kTextSize, PathOrigin::InstrumentFile);
  }
  FormatText(s.label, kTextSize, "Spectrum: %s, Intensity: %.2f.", s.columnTitle, 1.0);

  DocumentKind kind = SpectrumTable.documentKind;
  NoteStoredNotation(in.header);
  if (kind == DocumentKind::None || kind == DocumentKind::Spectrum) CopyHeaderFields(in.header);
  if (newDocument) {
    StartImportedDocument(path, preview);
    CopyText(DocumentSource.xUnit, kTextSize, in.xUnit);
  }
  if (!preview) {
    ListAddEntry(s.label);
    SpectrumTable.slotCount = index + 1;
  }
  WarnPointsLeftOut(path, preview, in.pointsInFile, pointsRead, in.keptEvery);
  WarnDamage(path, preview, decoded);
  return ImportResult::Loaded;
}

const char* LastStoredNotation() { return storedNotation; }
void ForgetStoredNotation() { storedNotation[0] = '\0'; }

void FormatOrdinal(long long n, char* dest, int destSize) {
  const char* suffix = "th";
  if (n % 100 < 11 || n % 100 > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  FormatText(dest, static_cast<size_t>(destSize), "%lld%s", n, suffix);
}

ImportResult StoreImportedSpectra(const char* path, bool preview, const std::vector<ImportedSpectrum>& spectra,
                                  bool fileDescribesMatrix) {
  if (spectra.empty()) return ImportResult::NotMine;
  if (LooksLikeDamagedBinary(spectra)) return RefuseDamagedBinary(path, preview);
  if (spectra.size() == 1) return StoreImportedSpectrum(path, preview, spectra[0]);
  const ImportedSpectrum* damaged = nullptr;
  bool anyPoints = false;
  for (const ImportedSpectrum& in : spectra) {
    if (!damaged && in.damage[0]) damaged = &in;
    anyPoints = anyPoints || in.pointCount > 0;
  }
  if (!anyPoints) return RefuseEmpty(path, preview, damaged ? *damaged : spectra[0]);
  if (preview) return ImportResult::Loaded;
  int count = static_cast<int>(spectra.size());
  bool noDocument = SpectrumTable.documentKind == DocumentKind::None;
  int first = noDocument ? 0 : SpectrumTable.slotCount;
  if (count > kMaxSlots - first) return RefuseNoRoom(path, preview);
  for (int c = 0; c < count; ++c)
    if (AllocateSlot(first + c) != 1) return ImportResult::NotMine;
  DocumentKind kind = SpectrumTable.documentKind;
  if (noDocument) SpectrumTable.documentKind = DocumentKind::Data;
  const ImportedSpectrum* longest = &spectra[0];
  for (int c = 0; c < count; ++c) {
    const ImportedSpectrum& in = spectra[static_cast<size_t>(c)];
    SpectrumSlot& s = SpectrumTable.slots[first + c];
    s.kind = SlotKind::Spectrum;
    StorePoints(&s, in);
    StoreSlotHt(first + c, in);
    s.multiplier = 1.0;
    CopyText(s.name, kTextSize, in.name);
    if (in.named)
      CopyText(s.columnTitle, kTextSize, in.columnTitle);
    else
      BaseNameOf(s.name, s.columnTitle, kTextSize, PathOrigin::InstrumentFile);
    FormatText(s.label, kTextSize, "Spectrum: %s, Intensity: %.2f.", s.columnTitle, 1.0);
    ListAddEntry(s.label);
    if (in.pointsInFile > longest->pointsInFile) longest = &in;
  }
  SpectrumTable.slotCount = first + count;
  NoteStoredNotation(spectra[0].header);
  // A new data matrix takes the file's description, as a spectrum document would.
  if ((kind == DocumentKind::None && fileDescribesMatrix) || kind == DocumentKind::Spectrum)
    CopyHeaderFields(spectra[0].header);
  long long most = longest->pointsInFile;
  WarnPointsLeftOut(path, preview, most, PointsReadOf(*longest, most < kMaxPoints ? most : kMaxPoints),
                    longest->keptEvery);
  if (damaged) WarnDamage(path, preview, *damaged);
  return ImportResult::Loaded;
}
