/*
 * Builds import fixtures in memory and feeds them to the importer. The little-endian writers grow
 * a buffer on demand, and the compound file builder uses them for its directory and header, while
 * sectors and allocation tables are assembled separately. The stream helpers produce contents to
 * pass to that builder, whose result can then go through ImportBytes. That last step works on
 * shared state: it swaps the current text and leaves its results in SpectrumTable.
 */
#include "import_fixtures.h"

#include <cstring>

#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "import/import_dispatch.h"

// Grows only, with zero fill, so the writers can be called in any order and gaps between fields
// read as zero.
Bytes& Bytes::Size(size_t n) {
  if (data.size() < n) data.resize(n, '\0');
  return *this;
}

Bytes& Bytes::Text(size_t offset, const std::string& text) {
  Size(offset + text.size());
  memcpy(&data[offset], text.data(), text.size());
  return *this;
}

Bytes& Bytes::U16(size_t offset, uint16_t v) {
  Size(offset + 2);
  data[offset] = static_cast<char>(v & 0xFF);
  data[offset + 1] = static_cast<char>(v >> 8);
  return *this;
}

Bytes& Bytes::U32(size_t offset, uint32_t v) {
  Size(offset + 4);
  for (int i = 0; i < 4; ++i) data[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return *this;
}

// Writes the bit pattern, not a converted integer, so 1.0f is stored as 0x3F800000.
Bytes& Bytes::F32(size_t offset, float v) {
  uint32_t u;
  memcpy(&u, &v, 4);
  return U32(offset, u);
}

Bytes& Bytes::F64(size_t offset, double v) {
  uint64_t u;
  memcpy(&u, &v, 8);
  U32(offset, static_cast<uint32_t>(u));
  return U32(offset + 4, static_cast<uint32_t>(u >> 32));
}

namespace {

constexpr uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;

size_t Units(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit; }

// Appends a chain of count sectors starting at next; returns the first one.
uint32_t Chain(std::vector<uint32_t>* table, size_t count) {
  // An empty chain adds no table entry, so its kEnd result must never be used as a sector index.
  if (count == 0) return kEnd;
  uint32_t first = static_cast<uint32_t>(table->size());
  // Each entry names its successor: with 3 entries present and count 3, this appends 4, 5, kEnd
  // and returns 3.
  for (size_t i = 0; i < count; ++i) table->push_back(i + 1 < count ? first + static_cast<uint32_t>(i) + 1 : kEnd);
  return first;
}

}  // namespace

std::string BuildCompoundFile(const std::vector<CompoundStream>& streams, const CompoundOptions& options) {
  const size_t S = size_t{1} << options.sectorShift, mini = 64, cutoff = 4096;
  // Mini stream and its FAT.
  std::vector<uint32_t> miniFat;
  std::string miniStream;
  std::vector<uint32_t> start(streams.size(), kEnd);
  for (size_t i = 0; i < streams.size(); ++i) {
    const std::string& d = streams[i].data;
    if (d.size() >= cutoff || d.empty()) continue;
    start[i] = Chain(&miniFat, Units(d.size(), mini));
    miniStream += d;
    // Padding to whole 64-byte units keeps the data in step with miniFat. A 100-byte stream takes
    // units 0 and 1, so the next must begin at byte 128.
    miniStream.resize(Units(miniStream.size(), mini) * mini, '\0');
  }
  size_t entries = 1 + options.paddingEntries + streams.size();
  size_t dirSectors = Units(entries * 128, S);
  size_t miniFatSectors = Units(miniFat.size() * 4, S);
  size_t miniStreamSectors = Units(miniStream.size(), S);
  size_t bigSectors = 0;
  for (const CompoundStream& s : streams)
    if (s.data.size() >= cutoff) bigSectors += Units(s.data.size(), S);
  size_t others = dirSectors + miniFatSectors + miniStreamSectors + bigSectors;
  // The FAT needs entries for its own sectors too, hence the search. With 512-byte sectors one FAT
  // sector holds 128 entries: 127 other sectors fit, 128 need a second FAT sector.
  size_t fatSectors = 1;
  while (fatSectors * (S / 4) < fatSectors + others) ++fatSectors;

  // The FAT occupies the first sectors. Chain numbers sectors by table size, so the order of the
  // calls below fixes the file layout.
  std::vector<uint32_t> fat(fatSectors, kFatSector);
  uint32_t dirStart = Chain(&fat, dirSectors);
  uint32_t miniFatStart = Chain(&fat, miniFatSectors);
  uint32_t miniStreamStart = Chain(&fat, miniStreamSectors);
  std::string body;  // regular sectors after the FAT and directory, filled below
  std::vector<std::string> sectors(fatSectors + others, std::string(S, '\0'));
  // Relies on chains being consecutive. A short last piece leaves the sector's zero fill, and
  // empty data writes nothing, even when first is kEnd.
  auto put = [&](uint32_t first, const std::string& d) {
    for (size_t k = 0; k * S < d.size(); ++k) sectors[first + k].replace(0, std::min(S, d.size() - k * S), d, k * S, std::min(S, d.size() - k * S));
  };
  for (size_t i = 0; i < streams.size(); ++i) {
    if (streams[i].data.size() < cutoff) continue;
    start[i] = Chain(&fat, Units(streams[i].data.size(), S));
    put(start[i], streams[i].data);
  }
  // Must follow the last Chain call, since entries added after this padding would get numbers past
  // the real sectors.
  fat.resize(fatSectors * (S / 4), kFree);
  for (size_t k = 0; k < fatSectors; ++k) {
    std::string fs(S, '\0');
    for (size_t e = 0; e < S / 4; ++e) {
      uint32_t v = fat[k * (S / 4) + e];
      memcpy(&fs[e * 4], &v, 4);
    }
    sectors[k] = fs;
  }
  std::string mf(miniFatSectors * S, '\0');
  for (size_t e = 0; e < miniFatSectors * (S / 4); ++e) {
    uint32_t v = e < miniFat.size() ? miniFat[e] : kFree;
    memcpy(&mf[e * 4], &v, 4);
  }
  put(miniFatStart, mf);
  put(miniStreamStart, miniStream);

  Bytes dir;
  // Sized up front because the entry type below is written by plain indexing, which does not grow
  // the buffer.
  dir.Size(dirSectors * S);
  auto entry = [&](size_t index, const std::string& name, uint8_t type, uint32_t first, uint32_t size) {
    size_t o = index * 128;
    for (size_t c = 0; c < name.size(); ++c) dir.U16(o + 2 * c, static_cast<uint8_t>(name[c]));
    // The length counts bytes including the terminator: "Root Entry" gives 22. Names must stay
    // within 31 characters to end before this field.
    dir.U16(o + 64, static_cast<uint16_t>(2 * name.size() + 2));
    dir.data[o + 66] = static_cast<char>(type);
    dir.U32(o + 116, first).U32(o + 120, size);
  };
  // The root entry carries the mini stream's start and padded size, through which small streams
  // are located.
  entry(0, "Root Entry", 5, miniStream.empty() ? kEnd : miniStreamStart, static_cast<uint32_t>(miniStream.size()));
  for (int k = 0; k < options.paddingEntries; ++k) entry(1 + k, "Pad" + std::to_string(k), 2, kEnd, 0);
  for (size_t i = 0; i < streams.size(); ++i)
    entry(1 + options.paddingEntries + i, streams[i].name, 2, start[i], static_cast<uint32_t>(streams[i].data.size()));
  put(dirStart, dir.data);

  Bytes header;
  // The header takes a full sector when sectors are larger than 512 bytes, so sector k begins at
  // (k + 1) * S.
  header.Size(S < 512 ? 512 : S);
  header.Text(0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  header.U16(24, 0x3E).U16(26, options.sectorShift == 12 ? 4 : 3).U16(28, 0xFFFE);
  // The 6 is the mini sector shift and must agree with mini, 1 << 6 = 64.
  header.U16(30, static_cast<uint16_t>(options.sectorShift)).U16(32, 6);
  header.U32(44, static_cast<uint32_t>(fatSectors)).U32(48, dirStart).U32(56, cutoff);
  header.U32(60, miniFatSectors ? miniFatStart : kEnd).U32(64, static_cast<uint32_t>(miniFatSectors));
  header.U32(68, kEnd).U32(72, 0);
  // Only these 109 slots list FAT sectors, which limits a fixture with 512-byte sectors to 109 *
  // 128 = 13952 sectors.
  for (size_t k = 0; k < 109; ++k) header.U32(76 + 4 * k, k < fatSectors ? static_cast<uint32_t>(k) : kFree);
  std::string file = header.data;
  for (const std::string& s : sectors) file += s;
  return file;
}

std::string DataInfoStream(int32_t n, double first, double last, double step) {
  Bytes b;
  b.Size(96).U32(20, static_cast<uint32_t>(n)).F64(24, first).F64(32, last).F64(40, step);
  return b.data;
}

std::string FloatStream(const std::vector<float>& values) {
  Bytes b;
  for (size_t i = 0; i < values.size(); ++i) b.F32(4 * i, values[i]);
  return b.data;
}

std::vector<CompoundStream> SpectrumStreams(const std::vector<float>& y, double first, double step) {
  int32_t n = static_cast<int32_t>(y.size());
  // The last abscissa is derived from the count: 3 values from 260 with step -1 end at 258. From
  // 1024 values on, "Y-Data" reaches 4096 bytes and moves to regular sectors.
  return {{"DataInfo", DataInfoStream(n, first, first + step * (n - 1), step)},
          {"Y-Data", FloatStream(y)},
          {"MeasInfo", std::string(8, '\1')},
          {"ModuleInfo", std::string(100, '\2')},
          {"MeasParam", std::string(200, '\3')}};
}

ImportResult ImportBytes(const std::string& bytes, const char* path, bool preview) {
  SectionedText saved = UseText(bytes.data(), static_cast<int32_t>(bytes.size()));
  ImportResult result = ImportInstrumentFile(path, preview);
  // Puts the old text back before returning, so the current text does not keep pointing into the
  // caller's bytes.
  UseText(saved.data, saved.size);
  // Read after the import, which can change the kind. The result is not consulted, so a refused
  // file also gets here.
  DocumentKind k = SpectrumTable.documentKind;
  if (k == DocumentKind::Spectrum || k == DocumentKind::Data || k == DocumentKind::Output) UpdateExtremes();
  return result;
}
