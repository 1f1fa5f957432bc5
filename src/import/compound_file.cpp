// Reader of the compound file container. The header's own FAT list (109 sectors)
// is the whole FAT; files needing extra FAT list sectors are refused. Chains are
// followed with a step bound no larger than the number of sectors the file can
// hold, so a looping chain ends; a sector beyond the file ends its chain.
#include "import/compound_file.h"

#include <cstring>

namespace {

constexpr uint32_t kMaxRegularSector = 0xFFFFFFF9u;  // larger values are markers
constexpr int kHeaderFatEntries = 109;

struct HeaderFieldsRead {
  uint16_t byteOrder, sectorShift, miniSectorShift;
  uint32_t fatSectors, firstDirectorySector, cutoff, firstMiniFatSector, miniFatSectors, firstDifatSector,
      difatSectors;
};

bool ReadHeader(ByteView f, HeaderFieldsRead* h) {
  return f.U16(28, &h->byteOrder) && f.U16(30, &h->sectorShift) && f.U16(32, &h->miniSectorShift) &&
         f.U32(44, &h->fatSectors) && f.U32(48, &h->firstDirectorySector) && f.U32(56, &h->cutoff) &&
         f.U32(60, &h->firstMiniFatSector) && f.U32(64, &h->miniFatSectors) && f.U32(68, &h->firstDifatSector) &&
         f.U32(72, &h->difatSectors) && f.Has(76, kHeaderFatEntries * 4);
}

bool SectorInFile(const CompoundFile& cf, uint32_t sector) {
  if (sector > kMaxRegularSector) return false;
  uint64_t offset = SectorOffset(sector, cf.sectorSize);
  return offset <= cf.file.size && cf.sectorSize <= cf.file.size - offset;
}

// Regular sectors the file can hold: the most steps any chain may take.
size_t SectorsInFile(const CompoundFile& cf) { return cf.file.size / cf.sectorSize; }

uint32_t NextSector(const CompoundFile& cf, uint32_t sector) {
  return sector < cf.fat.size() ? cf.fat[sector] : kEndOfChain;
}

// The regular sectors of a chain, in order, stopping at a marker, at a sector
// outside the file, after limit sectors, or when the step bound is reached.
std::vector<uint32_t> FollowChain(const CompoundFile& cf, uint32_t first, size_t limit) {
  std::vector<uint32_t> chain;
  size_t bound = SectorsInFile(cf);
  for (uint32_t s = first; chain.size() < limit && chain.size() < bound && SectorInFile(cf, s);
       s = NextSector(cf, s))
    chain.push_back(s);
  return chain;
}

void AppendSector(const CompoundFile& cf, uint32_t sector, size_t count, std::vector<unsigned char>* out) {
  const unsigned char* p = cf.file.data + SectorOffset(sector, cf.sectorSize);
  out->insert(out->end(), p, p + count);
}

void AppendEntries(const CompoundFile& cf, uint32_t sector, std::vector<uint32_t>* table) {
  size_t offset = static_cast<size_t>(SectorOffset(sector, cf.sectorSize));
  for (uint32_t k = 0; k < cf.sectorSize / 4; ++k) {
    uint32_t v = 0;
    cf.file.U32(offset + 4 * k, &v);
    table->push_back(v);
  }
}

uint32_t EntryU32(const unsigned char* entry, size_t offset) {
  return static_cast<uint32_t>(entry[offset]) | (static_cast<uint32_t>(entry[offset + 1]) << 8) |
         (static_cast<uint32_t>(entry[offset + 2]) << 16) | (static_cast<uint32_t>(entry[offset + 3]) << 24);
}

}  // namespace

uint64_t SectorOffset(uint32_t sector, uint32_t sectorSize) {
  return (static_cast<uint64_t>(sector) + 1) * sectorSize;
}

ImportResult OpenCompoundFile(ByteView file, CompoundFile* cf) {
  HeaderFieldsRead h;
  if (!ReadHeader(file, &h)) return RejectImport(__LINE__);
  if (h.byteOrder != 0xFFFE) return RejectImport(__LINE__);
  // A directory entry must fit a sector; 512 and 4096 are the sizes in use.
  if (h.sectorShift < 7 || h.sectorShift > 16) return RejectImport(__LINE__);
  if (h.miniSectorShift < 1 || h.miniSectorShift > h.sectorShift) return RejectImport(__LINE__);
  if (h.firstDifatSector != kEndOfChain && h.difatSectors != 0) return RejectImport(__LINE__);
  if (h.fatSectors > kHeaderFatEntries) return RejectImport(__LINE__);

  cf->file = file;
  cf->sectorSize = 1u << h.sectorShift;
  cf->miniSectorSize = 1u << h.miniSectorShift;
  cf->miniStreamCutoff = h.cutoff;
  cf->fat.clear();
  cf->miniFat.clear();
  cf->directory.clear();
  cf->miniStream.clear();

  for (uint32_t i = 0; i < h.fatSectors; ++i) {
    uint32_t sector = 0;
    file.U32(76 + 4 * i, &sector);
    if (!SectorInFile(*cf, sector)) return RejectImport(__LINE__);
    AppendEntries(*cf, sector, &cf->fat);
  }

  if (h.firstMiniFatSector != kEndOfChain && h.miniFatSectors > 0) {
    for (uint32_t s : FollowChain(*cf, h.firstMiniFatSector, h.miniFatSectors)) AppendEntries(*cf, s, &cf->miniFat);
  }

  for (uint32_t s : FollowChain(*cf, h.firstDirectorySector, SIZE_MAX)) AppendSector(*cf, s, cf->sectorSize, &cf->directory);
  if (cf->directory.empty()) return RejectImport(__LINE__);

  // The root entry's stream is the mini stream; it always lives in regular sectors.
  const unsigned char* root = cf->directory.data();
  uint32_t rootSize = EntryU32(root, 120);
  std::vector<uint32_t> chain = FollowChain(*cf, EntryU32(root, 116), SIZE_MAX);
  for (uint32_t s : chain) {
    size_t left = rootSize - cf->miniStream.size();
    if (left == 0) break;
    AppendSector(*cf, s, left < cf->sectorSize ? left : cf->sectorSize, &cf->miniStream);
  }
  return ImportResult::Loaded;
}

size_t DirectoryEntryCount(const CompoundFile& cf) { return cf.directory.size() / kDirectoryEntrySize; }

const unsigned char* FindDirectoryEntry(const CompoundFile& cf, const char* name) {
  size_t length = strlen(name);
  if (length > 32) return nullptr;  // a name holds at most 32 UTF-16 units
  for (size_t i = 0; i < DirectoryEntryCount(cf); ++i) {
    const unsigned char* entry = cf.directory.data() + i * kDirectoryEntrySize;
    size_t k = 0;
    while (k < length && entry[2 * k] == static_cast<unsigned char>(name[k])) ++k;
    if (k == length) return entry;
  }
  return nullptr;
}

std::vector<unsigned char> ReadCompoundStream(const CompoundFile& cf, const unsigned char* entry) {
  std::vector<unsigned char> out;
  uint32_t size = EntryU32(entry, 120);
  uint32_t sector = EntryU32(entry, 116);
  bool inMiniStream = size < cf.miniStreamCutoff && entry[66] != 5;
  if (!inMiniStream) {
    // No stream can be larger than the file that holds it.
    if (size > cf.file.size) size = static_cast<uint32_t>(cf.file.size);
    for (uint32_t s : FollowChain(cf, sector, SIZE_MAX)) {
      size_t left = size - out.size();
      if (left == 0) break;
      AppendSector(cf, s, left < cf.sectorSize ? left : cf.sectorSize, &out);
    }
    return out;
  }
  size_t unit = cf.miniSectorSize;
  size_t unitsInStream = cf.miniStream.size() / unit;
  size_t steps = 0;
  for (uint32_t m = sector; out.size() < size && steps < unitsInStream && m < unitsInStream; ++steps) {
    size_t left = size - out.size();
    const unsigned char* p = cf.miniStream.data() + static_cast<size_t>(m) * unit;
    out.insert(out.end(), p, p + (left < unit ? left : unit));
    m = m < cf.miniFat.size() ? cf.miniFat[m] : kEndOfChain;
  }
  return out;
}
