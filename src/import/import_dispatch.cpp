// The importer's entry: recognition by content in a fixed order of precedence,
// then one reader per format. Every reader decodes into ImportedSpectrum records
// first, so a refused file leaves the table untouched; the store step
// (spectrum_store.h) then puts them into the table.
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
#include "import/pcddb_reader.h"
#include "import/prodata_csv.h"
#include "import/spectrum_store.h"

namespace {

bool TextStartsWith(const char* signature, size_t length) {
  return CurrentText.data && CurrentText.size >= 0 && static_cast<size_t>(CurrentText.size) >= length &&
         memcmp(CurrentText.data, signature, length) == 0;
}

bool CompoundSignature() { return TextStartsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8); }

bool JSignature() { return CurrentText.size >= 32 && CurrentText.data[30] == 'J' && CurrentText.data[31] == ' '; }

ImportResult ReadSingleSpectrum(ImportFormat format, const char* path, ImportedSpectrum* s) {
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

ImportResult ImportSeveralSpectra(ImportFormat format, const char* path, bool preview) {
  std::vector<ImportedSpectrum> spectra;
  char separator = ',';
  ImportResult read = ImportResult::NotMine;
  if (format == ImportFormat::ProDataCsv) read = ReadProDataCsv(path, &spectra);
  if (format == ImportFormat::DescribedColumns && IsDescribedColumnFile(&separator))
    read = ReadDescribedColumnFile(path, separator, &spectra);
  if (read != ImportResult::Loaded) return ImportResult::NotMine;
  return StoreImportedSpectra(path, preview, spectra, true);
}

ImportResult ImportColumns(const char* path, bool preview, ColumnSeparator separator, const ColumnLayout& layout) {
  // A preview shows a file of one spectrum only, so one of several columns is not even read.
  if (preview && layout.columns > 1) return ImportResult::Loaded;
  std::vector<ImportedSpectrum> spectra;
  if (ReadColumnFile(path, separator, layout, &spectra) != ImportResult::Loaded) return ImportResult::NotMine;
  ImportResult stored = StoreImportedSpectra(path, preview, spectra, false);
  // A column file counts its slot in a preview too; the preview's caller
  // restores its own count.
  if (preview && stored == ImportResult::Loaded) ++SpectrumTable.slotCount;
  return stored;
}

ImportFormat StartSignatureFormat() {
  if (CompoundSignature()) return ImportFormat::CompoundFile;
  if (TextStartsWith("File Name :\t", 12)) return ImportFormat::FileNameReport;
  if (TextStartsWith("TITLE", 5)) return ImportFormat::TitleLabels;
  if (TextStartsWith("L~S ", 4)) return ImportFormat::LsHeader;
  if (TextStartsWith("$$$$", 4)) return ImportFormat::DollarHeader;
  if (JSignature()) return ImportFormat::JHeader;
  if (TextStartsWith("data_name", 9)) return ImportFormat::DataNameLabels;
  if (TextStartsWith("CD611", 5)) return ImportFormat::Cd611Lines;
  return ImportFormat::None;
}

// The size of the current text up to and with its last line end; 0 when it has none.
int32_t CompleteLinesSize() {
  for (int32_t p = CurrentText.size; p > 0; --p) {
    char c = CurrentText.data[p - 1];
    if (c == '\r' || c == '\n') return p;
  }
  return 0;
}

}  // namespace

bool MayBeInstrumentFile() {
  if (StartSignatureFormat() != ImportFormat::None || IsPcddbFile() || IsProDataCsvFile()) return true;
  if (FindLabel("##JCAMP-DX=") >= 0) return true;
  // A line cut by the end of the prefix says nothing yet: only whole lines
  // count, or the first line so far when none has ended. A description line or
  // a row of numbers never runs that long.
  int32_t complete = CompleteLinesSize();
  SectionedText prefix = UseText(CurrentText.data, complete > 0 ? complete : CurrentText.size);
  ColumnLayout layout{0, 0};
  bool may = CountColumns(ColumnSeparator::Comma, &layout) || CountColumns(ColumnSeparator::Semicolon, &layout) ||
             CountColumns(ColumnSeparator::Blanks, &layout) || (complete > 0 && DescribedLayoutMayFollow());
  UseText(prefix.data, prefix.size);
  return may;
}

ImportFormat RecognizeImportFormat(ColumnSeparator* separator, ColumnLayout* layout) {
  ImportFormat signature = StartSignatureFormat();
  if (signature != ImportFormat::None) return signature;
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

static ImportResult ImportInto(const char* path, bool preview);

ImportResult ImportInstrumentFile(const char* path, bool preview) {
  bool starts = SpectrumTable.documentKind == DocumentKind::None;
  ImportResult result = ImportInto(path, preview);
  if (starts && result == ImportResult::Loaded && SpectrumTable.documentKind != DocumentKind::None)
    DocumentSource.imported = true;
  return result;
}

static ImportResult ImportInto(const char* path, bool preview) {
  ResetImportRejection();
  ColumnSeparator separator = ColumnSeparator::Blanks;
  ColumnLayout layout{0, 0};
  ImportFormat format = RecognizeImportFormat(&separator, &layout);
  switch (format) {
    case ImportFormat::None: return ImportResult::NotMine;
    case ImportFormat::SeparatedColumns:
    case ImportFormat::BlankColumns: return ImportColumns(path, preview, separator, layout);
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
  if (ReadSingleSpectrum(format, path, &spectrum) != ImportResult::Loaded) return ImportResult::NotMine;
  return StoreImportedSpectrum(path, preview, spectrum);
}
