// Decoders of the fixed-layout binary files ("J " at byte 30, "$$$$", "L~S "
// R1.0.0 and R2.0.0) and of the "DataInfo"/"Y-Data" streams of compound files.
// The fixed layouts store the ordinates from the start abscissa to the end one;
// they are laid into the slot in reverse so that x ascends for the usual
// descending scan. A file is refused unless its header and all its claimed
// floats are present.
#include "import/binary_formats.h"

#include <cstring>

#include "import/compound_file.h"
#include "platform/text_util.h"

namespace {

const char kDataModeNames[26][25] = {
    "",           "CD",          "ORD",       "LD",           "%T",
    "Abs",        "DC",          "Mol.Ellip.", "Mol.CD",      "Spc.Ellip.",
    "Mol.Rotation", "Spc.Rotation", "Spc.Abs.", "Mol.Abs.",    "Mol.Ellip. MG",
    "Mol.CD MG",  "Spc.Ellip. MG", "Mol.Rot. MG", "Spc.Rot. MG", "LDcor",
    "Delta Eps.(LD)", "Delta E(LD)", "Delta OD", "A.U.",       "%R",
    "A.U.",
};

struct UnitCodeEntry {
  uint32_t code;
  char name[32];
};

// Searched in order up to the end marker 8196, which is never matched itself.
const UnitCodeEntry kUnitCodeNames[] = {
    {0, "% Transmittance [%T]"}, {1, "% Absorbance [%A]"}, {2, "% Refrectance [%R]"},
    {3, "Absorbance [Abs]"}, {4, "Interferogram [Intensity]"}, {5, "K/K"}, {6, "K/M"},
    {7, "Power Spectrum [A.U.]"}, {8, "Single Beam"}, {9, "Single Beam (Reference)"},
    {10, "Single Beam (Sample)"}, {11, "Transmittance [T]"}, {12, "Absorptance [A]"},
    {13, "Refrectance [R]"}, {14, "Intensity [A.U.]"}, {256, "Wavenumber [cm-1]"},
    {257, "Raman shift [cm-1]"}, {258, "Angstrom"}, {259, "[nm]"}, {260, "[um]"}, {261, "[mm]"},
    {262, "[cm]"}, {263, "inch"}, {264, "[m]"}, {512, "[nsec]"}, {513, "[usec]"}, {514, "[msec]"},
    {515, "[sec]"}, {516, "[min]"}, {517, "[hour]"}, {518, "[day]"}, {768, "Kelvin [K]"},
    {769, "Celsius [C]"}, {1024, "[eV]"}, {1025, "[V]"}, {4097, "CD"}, {4098, "ORD"}, {4099, "LD"},
    {4100, "%T"}, {4101, "Abs"}, {4102, "DC [V]"}, {4103, "Molar ellipticity"}, {4104, "Molar CD"},
    {4105, "Specific ellipticity"}, {4106, "Molar rotation"}, {4107, "Specific rotation"},
    {4108, "Specific Abs"}, {4109, "Molar Abs"}, {8193, "HT [V]"}, {8194, "Abs"}, {8195, "DC [V]"},
    {8196, "External Signal"},
};
constexpr uint32_t kUnitCodeEndMarker = 8196;

// A NUL-terminated text at a fixed offset, stopped by the end of the file.
void CopyFixedText(ByteView f, size_t offset, char* dest) {
  size_t length = 0;
  while (offset + length < f.size && length < kMaxTextLength && f.data[offset + length] != 0) ++length;
  if (offset >= f.size) length = 0;
  CopyTextN(dest, kTextSize, reinterpret_cast<const char*>(f.data) + (offset < f.size ? offset : 0), length);
}

void SetFixedText(ByteView f, size_t offset, HeaderFields* h, unsigned bit) {
  char text[kTextSize];
  CopyFixedText(f, offset, text);
  SetHeaderText(h, bit, text);
}

// "%f cm", "%f M", or the percent form when the molar field is -1.0.
void SetCellAndConcentration(float cell, float molar, float percent, HeaderFields* h) {
  char text[kTextSize];
  FormatText(text, sizeof text, "%f cm", static_cast<double>(cell));
  SetHeaderText(h, kSetCellLength, text);
  if (molar == -1.0f)
    FormatText(text, sizeof text, "%f %%", static_cast<double>(percent));
  else
    FormatText(text, sizeof text, "%f M", static_cast<double>(molar));
  SetHeaderText(h, kSetConcentration, text);
}

bool FloatsPresent(ByteView f, uint64_t offset, long long n) {
  return n >= 0 && f.Has(static_cast<size_t>(offset), static_cast<size_t>(4 * static_cast<uint64_t>(n)));
}

// The values run from the start abscissa a downward by d and are laid in reverse.
// With dropStartValue the file's first value (at the start abscissa, laid last)
// is not counted: those formats record it before the scan proper.
void FillReversed(ByteView f, size_t dataOffset, long long n, double a, double d, bool dropStartValue,
                  ImportedSpectrum* out) {
  SetPointCount(out, n);
  out->reversed = true;
  int m = out->pointCount;
  for (int i = 0; i < m; ++i) {
    float v = 0;
    f.F32(dataOffset + 4 * static_cast<size_t>(i), &v);
    out->x[m - 1 - i] = a;
    a = a - d;
    out->y[m - 1 - i] = static_cast<double>(v);
  }
  if (dropStartValue && m > 0) {
    out->pointsInFile = n - 1;
    out->pointCount = m - 1;
    out->x.pop_back();
    out->y.pop_back();
  }
}

// Shared by the two headers whose abscissae are stored as tenths in int16.
ImportResult ReadTenthsHeader(const char* path, size_t modeOffset, bool raiseModeAbove5, size_t rangeOffset,
                              size_t cellOffset, bool dropStartValue, ImportedSpectrum* out) {
  ByteView f = CurrentBytes();
  int16_t mode, start, end, n;
  float cell, molar;
  if (!f.I16(modeOffset, &mode) || !f.I16(rangeOffset, &start) || !f.I16(rangeOffset + 2, &end) ||
      !f.I16(rangeOffset + 4, &n) || !f.F32(cellOffset, &cell) || !f.F32(cellOffset + 4, &molar))
    return RejectImport(__LINE__);
  if (n < 0 || !FloatsPresent(f, 512, n)) return RejectImport(__LINE__);
  CopyText(out->name, kTextSize, path);
  double a = start / 10.0;
  double d = n > 1 ? ((static_cast<double>(start) - end) / (n - 1)) / 10 : 0.0;
  FillReversed(f, 512, n, a, d, dropStartValue, out);
  int index = (raiseModeAbove5 && mode > 5) ? mode + 1 : mode;
  SetHeaderText(&out->header, kSetDataNotation, DataModeName(index));
  SetCellAndConcentration(cell, molar, 0, &out->header);
  SetFixedText(f, 128, &out->header, kSetAnnotation);
  return ImportResult::Loaded;
}

ImportResult ReadLsHeaderR1(const char* path, ImportedSpectrum* out) {
  ByteView f = CurrentBytes();
  int16_t mode, n;
  int32_t start, end, divisor;
  float cell, molar, percent;
  if (!f.I16(146, &mode) || !f.I32(184, &start) || !f.I32(188, &end) || !f.I32(196, &divisor) ||
      !f.I16(212, &n) || !f.F32(300, &cell) || !f.F32(304, &molar) || !f.F32(308, &percent))
    return RejectImport(__LINE__);
  if (divisor == 0 || (divisor == -1 && start == INT32_MIN)) return RejectImport(__LINE__);
  if (n < 0 || !FloatsPresent(f, 640, n)) return RejectImport(__LINE__);
  CopyText(out->name, kTextSize, path);
  double a = static_cast<double>(start / divisor);
  double d = n > 1 ? (static_cast<double>(start) - end) / divisor / (n - 1) : 0.0;
  FillReversed(f, 640, n, a, d, true, out);
  SetHeaderText(&out->header, kSetDataNotation, DataModeName(mode));
  SetCellAndConcentration(cell, molar, percent, &out->header);
  SetFixedText(f, 320, &out->header, kSetSubstance);
  SetFixedText(f, 352, &out->header, kSetOwner);
  SetFixedText(f, 376, &out->header, kSetSolvent);
  SetFixedText(f, 448, &out->header, kSetAnnotation);
  return ImportResult::Loaded;
}

// The layout selector names where the ordinates lie; files written by newer
// software keep them at the end of the file instead (the data length at byte 200
// is 4 n and the ordinates fill the file's last bytes). When the selector's
// offset does not fit the file, that end position is used.
bool LocateR2Ordinates(ByteView f, size_t selected, int32_t n, size_t* offset) {
  if (FloatsPresent(f, selected, n)) {
    *offset = selected;
    return true;
  }
  uint32_t dataLength = 0;
  if (!f.U32(200, &dataLength)) return false;
  uint64_t needed = 4 * static_cast<uint64_t>(n);
  if (dataLength < needed || dataLength > f.size) return false;
  size_t atEnd = f.size - dataLength;
  if (atEnd < 640) return false;  // never inside the fixed header
  *offset = atEnd;
  return true;
}

ImportResult ReadLsHeaderR2(const char* path, ImportedSpectrum* out) {
  ByteView f = CurrentBytes();
  int16_t selector;
  int32_t n;
  double start, end;
  uint16_t unit;
  if (!f.I16(128, &selector) || !f.I32(132, &n) || !f.F64(136, &start) || !f.F64(144, &end) || !f.U16(164, &unit))
    return RejectImport(__LINE__);
  size_t p = selector == 2 ? 772 : 844;
  size_t selected = selector == 2 ? 1784 : 1864;
  float cell, molar, percent;
  if (!f.F32(p + 164, &cell) || !f.F32(p + 168, &molar) || !f.F32(p + 172, &percent)) return RejectImport(__LINE__);
  size_t dataOffset = 0;
  if (n < 0 || !LocateR2Ordinates(f, selected, n, &dataOffset)) return RejectImport(__LINE__);
  CopyText(out->name, kTextSize, path);
  double d = n > 1 ? (start - end) / (n - 1) : 0.0;
  // Unlike the older layouts, every one of the n values is counted: the files
  // state n points and their text exports list all n, the start value included.
  FillReversed(f, dataOffset, n, start, d, false, out);
  const char* unitName = UnitCodeName(unit);
  if (unitName) SetHeaderText(&out->header, kSetDataNotation, unitName);
  SetCellAndConcentration(cell, molar, percent, &out->header);
  SetFixedText(f, 384, &out->header, kSetSubstance);
  SetFixedText(f, 448, &out->header, kSetAnnotation);
  SetFixedText(f, 576, &out->header, kSetOwner);
  SetFixedText(f, p + 184, &out->header, kSetSolvent);
  return ImportResult::Loaded;
}

}  // namespace

const char* DataModeName(int index) {
  if (index < 0 || index > 25) return "Unknown";
  return kDataModeNames[index];
}

const char* UnitCodeName(uint32_t code) {
  for (const UnitCodeEntry& entry : kUnitCodeNames) {
    if (entry.code == kUnitCodeEndMarker) break;
    if (entry.code == code) return entry.name;
  }
  return nullptr;
}

ImportResult ReadJHeader(const char* path, ImportedSpectrum* out) {
  return ReadTenthsHeader(path, 258, true, 268, 296, true, out);
}

ImportResult ReadDollarHeader(const char* path, ImportedSpectrum* out) {
  return ReadTenthsHeader(path, 260, false, 272, 300, false, out);
}

ImportResult ReadLsHeader(const char* path, ImportedSpectrum* out) {
  ByteView f = CurrentBytes();
  // An unknown version has no known layout: nothing of it can be decoded.
  if (!f.Has(32, 6)) return RejectImport(__LINE__);
  if (memcmp(f.data + 32, "R1.0.0", 6) == 0) return ReadLsHeaderR1(path, out);
  if (memcmp(f.data + 32, "R2.0.0", 6) == 0) return ReadLsHeaderR2(path, out);
  return RejectImport(__LINE__);
}

// "Y-Data" holds every recorded channel, one after the other, n floats each;
// "DataInfo" gives their number at offset 12 and their unit codes from offset 52
// on. The channel whose code is 8193 (HT [V]) becomes the HT channel, when the
// stream holds it whole; the spectrum itself is always the first channel.
namespace {

constexpr uint32_t kHtUnitCode = 8193;
constexpr uint32_t kMaxCompoundChannels = 16;

void ReadCompoundHt(ByteView info, ByteView yView, int32_t n, ImportedSpectrum* out) {
  uint32_t channels = 0;
  if (!info.U32(12, &channels) || channels < 2 || channels > kMaxCompoundChannels) return;
  for (uint32_t c = 1; c < channels; ++c) {
    uint32_t code = 0;
    if (!info.U32(52 + 4 * static_cast<size_t>(c), &code)) return;
    if (code != kHtUnitCode) continue;
    uint64_t offset = 4 * static_cast<uint64_t>(c) * static_cast<uint64_t>(n);
    if (!FloatsPresent(yView, offset, n)) return;
    out->ht.assign(static_cast<size_t>(out->pointCount), 0.0);
    for (int i = 0; i < out->pointCount; ++i) {
      float v = 0;
      yView.F32(static_cast<size_t>(offset) + 4 * static_cast<size_t>(i), &v);
      out->ht[static_cast<size_t>(i)] = static_cast<double>(v);
    }
    return;
  }
}

}  // namespace

ImportResult ReadCompoundFileSpectrum(const char* path, ImportedSpectrum* out) {
  CompoundFile cf;
  if (OpenCompoundFile(CurrentBytes(), &cf) != ImportResult::Loaded) return ImportResult::NotMine;
  const unsigned char* yEntry = FindDirectoryEntry(cf, "Y-Data");
  const unsigned char* infoEntry = FindDirectoryEntry(cf, "DataInfo");
  if (!yEntry || !FindDirectoryEntry(cf, "ModuleInfo") || !FindDirectoryEntry(cf, "MeasInfo") ||
      !FindDirectoryEntry(cf, "MeasParam") || !infoEntry)
    return RejectImport(__LINE__);

  std::vector<unsigned char> info = ReadCompoundStream(cf, infoEntry);
  std::vector<unsigned char> yData = ReadCompoundStream(cf, yEntry);
  ByteView infoView{info.data(), info.size()};
  ByteView yView{yData.data(), yData.size()};
  int32_t n;
  double first, last, step;
  if (!infoView.I32(20, &n) || !infoView.F64(24, &first) || !infoView.F64(32, &last) || !infoView.F64(40, &step))
    return RejectImport(__LINE__);
  (void)last;  // the range end is implied by first, n and step
  if (n < 0 || !FloatsPresent(yView, 0, n)) return RejectImport(__LINE__);

  // Thermal ramps record step 0 and keep their irregular abscissae in a stream of
  // their own; use it when it holds a float for every point.
  std::vector<unsigned char> xData;
  if (step == 0) {
    const unsigned char* xEntry = FindDirectoryEntry(cf, "X-Data");
    if (xEntry) xData = ReadCompoundStream(cf, xEntry);
  }
  ByteView xView{xData.data(), xData.size()};
  bool ownAbscissae = step == 0 && FloatsPresent(xView, 0, n) && n > 0;

  CopyText(out->name, kTextSize, path);
  uint32_t xCode = 0;
  if (infoView.U32(48, &xCode) && CompoundXUnit(xCode)) StateXUnit(out, CompoundXUnit(xCode));
  SetPointCount(out, n);
  double x = first;
  for (int i = 0; i < out->pointCount; ++i) {
    float v = 0;
    yView.F32(4 * static_cast<size_t>(i), &v);
    out->y[i] = static_cast<double>(v);
    if (ownAbscissae) {
      float xv = 0;
      xView.F32(4 * static_cast<size_t>(i), &xv);
      out->x[i] = static_cast<double>(xv);
    } else {
      out->x[i] = x;
      x = x + step;
    }
  }
  ReadCompoundHt(infoView, yView, n, out);
  return ImportResult::Loaded;
}
