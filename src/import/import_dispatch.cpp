// The importer's entry: recognition by content in a fixed order of precedence,
// then one reader per format. Single-spectrum readers decode into an
// ImportedSpectrum first, so a refused file leaves the table untouched; the
// decoded spectrum is then stored into the slot at slotCount, named, and
// registered, and a new Spectrum document is started when none was open.
#include "import/import_dispatch.h"

#include <cstring>

#include "document/sectioned_text.h"
#include "document/document_source.h"
#include "document/spectrum_table.h"
#include "import/binary_formats.h"
#include "import/described_csv.h"
#include "import/import_common.h"
#include "import/jcamp_reader.h"
#include "import/labelled_text.h"
#include "import/multi_spectrum_store.h"
#include "import/pcddb_reader.h"
#include "import/prodata_csv.h"
#include "platform/message_box.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"

namespace {

bool TextStartsWith(const char* signature, size_t length) {
  return CurrentText.data && CurrentText.size >= 0 && static_cast<size_t>(CurrentText.size) >= length &&
         memcmp(CurrentText.data, signature, length) == 0;
}

bool CompoundSignature() { return TextStartsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8); }

bool JSignature() { return CurrentText.size >= 32 && CurrentText.data[30] == 'J' && CurrentText.data[31] == ' '; }

int ReadSingleSpectrum(ImportFormat format, const char* path, ImportedSpectrum* s) {
  switch (format) {
    case ImportFormat::CompoundFile: return ReadCompoundFileSpectrum(path, s);
    case ImportFormat::FileNameReport: return ReadFileNameReport(path, s);
    case ImportFormat::TitleLabels: return ReadTitleLabels(path, s);
    case ImportFormat::LsHeader: return ReadLsHeader(path, s);
    case ImportFormat::DollarHeader: return ReadDollarHeader(path, s);
    case ImportFormat::JHeader: return ReadJHeader(path, s);
    case ImportFormat::DataNameLabels: return ReadDataNameLabels(path, s);
    case ImportFormat::Cd611Lines: return ReadCd611Lines(path, s);
    case ImportFormat::JcampDx: return ReadJcampDx(path, s);
    case ImportFormat::Pcddb: return ReadPcddbFile(path, s);
    case ImportFormat::None:
    case ImportFormat::SeparatedColumns:
    case ImportFormat::BlankColumns:
    case ImportFormat::ProDataCsv:
    case ImportFormat::DescribedColumns: break;
  }
  return RejectImport(__LINE__);
}

int ImportSeveralSpectra(ImportFormat format, const char* path, bool preview) {
  std::vector<ImportedSpectrum> spectra;
  char separator = ',';
  int read = -1;
  if (format == ImportFormat::ProDataCsv) read = ReadProDataCsv(path, &spectra);
  if (format == ImportFormat::DescribedColumns && IsDescribedColumnFile(&separator))
    read = ReadDescribedColumnFile(path, separator, &spectra);
  if (read < 0) return -1;
  return StoreImportedSpectra(path, preview, spectra);
}

// A slot about to be filled gets fresh arrays when it is free (or lacks them).
bool PrepareSlot(int index) {
  SpectrumSlot& s = SpectrumTable.slots[index];
  if (s.kind == SlotKind::Empty || !s.x || !s.y) return AllocateSlot(index) == 1;
  return true;
}

}  // namespace

void CopyHeaderFields(const HeaderFields& h) {
  DocumentHeader& d = SpectrumTable.header;
  if (h.set & kSetCellLength) CopyText(d.cellLength, kTextSize, h.cellLength);
  if (h.set & kSetSubstance) CopyText(d.substance, kTextSize, h.substance);
  if (h.set & kSetOwner) CopyText(d.owner, kTextSize, h.owner);
  if (h.set & kSetSolvent) CopyText(d.solvent, kTextSize, h.solvent);
  if (h.set & kSetConcentration) CopyText(d.concentration, kTextSize, h.concentration);
  if (h.set & kSetAnnotation) CopyText(d.annotation, kTextSize, h.annotation);
  if (h.set & kSetDataNotation) CopyText(d.dataNotation, kTextSize, h.dataNotation);
}

int StoreImportedSpectrum(const char* path, bool preview, const ImportedSpectrum& decoded) {
  // A file with more points than a slot keeps every k-th of them.
  long long pointsRead = decoded.pointCount;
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
    if (AllocateSlot(0) != 1) return -1;
    SpectrumTable.slotCount = 1;
  }
  if (!PrepareSlot(index)) return -1;

  SpectrumSlot& s = SpectrumTable.slots[index];
  s.kind = SlotKind::Spectrum;
  s.pointCount = in.pointCount;
  if (in.pointCount > 0) {
    memcpy(s.x, in.x.data(), sizeof(double) * static_cast<size_t>(in.pointCount));
    memcpy(s.y, in.y.data(), sizeof(double) * static_cast<size_t>(in.pointCount));
  }
  StoreSlotHt(index, in);
  s.multiplier = 1.0;
  // A title is shown whole (it may hold points and brackets); a path, or a file
  // that states no title, is shown by the file's base name.
  CopyText(s.name, kTextSize, in.name[0] ? in.name : path);
  if (in.titled && in.name[0])
    CopyText(s.columnTitle, kTextSize, in.name);
  else
    ImportBaseName(s.name, s.columnTitle, kTextSize);
  FormatText(s.label, kTextSize, "Spectrum: %s, Intensity: %.2f.", s.columnTitle, 1.0);

  DocumentKind kind = SpectrumTable.documentKind;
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
  return 1;
}

ImportFormat RecognizeImportFormat(ColumnSeparator* separator, ColumnLayout* layout) {
  if (CompoundSignature()) return ImportFormat::CompoundFile;
  if (TextStartsWith("File Name :\t", 12)) return ImportFormat::FileNameReport;
  if (TextStartsWith("TITLE", 5)) return ImportFormat::TitleLabels;
  if (TextStartsWith("L~S ", 4)) return ImportFormat::LsHeader;
  if (TextStartsWith("$$$$", 4)) return ImportFormat::DollarHeader;
  if (JSignature()) return ImportFormat::JHeader;
  if (TextStartsWith("data_name", 9)) return ImportFormat::DataNameLabels;
  if (TextStartsWith("CD611", 5)) return ImportFormat::Cd611Lines;
  if (FindLabel("##JCAMP-DX=") >= 0) return ImportFormat::JcampDx;
  ColumnLayout semicolons;
  if (CountColumns(ColumnSeparator::Comma, layout)) {
    // Spreadsheets under a decimal-comma locale write semicolons between fields
    // and a comma in every number; when the semicolons are as regular as the
    // commas, the semicolons are the separator.
    if (CountColumns(ColumnSeparator::Semicolon, &semicolons)) {
      *layout = semicolons;
      *separator = ColumnSeparator::Semicolon;
      return ImportFormat::SeparatedColumns;
    }
    *separator = ColumnSeparator::Comma;
    return ImportFormat::SeparatedColumns;
  }
  if (CountColumns(ColumnSeparator::Semicolon, layout)) {
    *separator = ColumnSeparator::Semicolon;
    return ImportFormat::SeparatedColumns;
  }
  if (CountColumns(ColumnSeparator::Blanks, layout)) {
    *separator = ColumnSeparator::Blanks;
    return ImportFormat::BlankColumns;
  }
  if (IsPcddbFile()) return ImportFormat::Pcddb;
  if (IsProDataCsvFile()) return ImportFormat::ProDataCsv;
  char described = ',';
  if (IsDescribedColumnFile(&described)) return ImportFormat::DescribedColumns;
  return ImportFormat::None;
}

int RefuseNoRoom(const char* path, bool preview) {
  if (!preview) {
    char text[kTextSize];
    FormatText(text, sizeof text, "Can't load %s:\nit needs more spectra than the %d\nthe table can hold.\nLoading aborted.",
               path, kMaxSlots);
    ShowMessageBox(text, "Open", MessageButtons::Ok, MessageIcon::Error);
  }
  return -2;
}

void FormatOrdinal(long long n, char* dest, int destSize) {
  const char* suffix = "th";
  if (n % 100 < 11 || n % 100 > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  FormatText(dest, static_cast<size_t>(destSize), "%lld%s", n, suffix);
}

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

static int ImportInto(const char* path, bool preview);

int ImportInstrumentFile(const char* path, bool preview) {
  bool starts = SpectrumTable.documentKind == DocumentKind::None;
  int result = ImportInto(path, preview);
  if (starts && result >= 0 && SpectrumTable.documentKind != DocumentKind::None) DocumentSource.imported = true;
  return result;
}

static int ImportInto(const char* path, bool preview) {
  ResetImportRejection();
  ColumnSeparator separator = ColumnSeparator::Blanks;
  ColumnLayout layout{0, 0};
  ImportFormat format = RecognizeImportFormat(&separator, &layout);
  switch (format) {
    case ImportFormat::None: return -1;
    case ImportFormat::SeparatedColumns:
    case ImportFormat::BlankColumns: return ImportColumnFile(path, preview, separator, layout);
    case ImportFormat::ProDataCsv:
    case ImportFormat::DescribedColumns: return ImportSeveralSpectra(format, path, preview);
    case ImportFormat::CompoundFile:
    case ImportFormat::FileNameReport:
    case ImportFormat::TitleLabels:
    case ImportFormat::LsHeader:
    case ImportFormat::DollarHeader:
    case ImportFormat::JHeader:
    case ImportFormat::DataNameLabels:
    case ImportFormat::Cd611Lines:
    case ImportFormat::JcampDx:
    case ImportFormat::Pcddb: break;
  }
  ImportedSpectrum spectrum;
  InitImportedSpectrum(&spectrum);
  if (ReadSingleSpectrum(format, path, &spectrum) < 0) return -1;
  return StoreImportedSpectrum(path, preview, spectrum);
}
