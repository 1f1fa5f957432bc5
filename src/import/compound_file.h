// The compound file container (a small file system of sectors, allocation tables
// and a directory of named streams inside one file), read from the bytes already
// in memory. Only the subset instrument files use: header FAT list, mini stream,
// directory scanned in order. Every sector number, chain and size is checked
// against the bytes present; a chain that loops is cut.
#pragma once

#include <cstdint>
#include <vector>

#include "import/import_common.h"

constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr size_t kDirectoryEntrySize = 128;

struct CompoundFile {
  ByteView file;
  uint32_t sectorSize;
  uint32_t miniSectorSize;
  uint32_t miniStreamCutoff;
  std::vector<uint32_t> fat;
  std::vector<uint32_t> miniFat;
  std::vector<unsigned char> directory;  // whole entries only
  std::vector<unsigned char> miniStream;
};

uint64_t SectorOffset(uint32_t sector, uint32_t sectorSize);
// Builds the tables of the container; Loaded, or NotMine through RejectImport.
ImportResult OpenCompoundFile(ByteView file, CompoundFile* cf);
size_t DirectoryEntryCount(const CompoundFile& cf);
// The first entry, in directory order, whose name begins with the ASCII name;
// null when there is none.
const unsigned char* FindDirectoryEntry(const CompoundFile& cf, const char* name);
// The stream's bytes in chain order: its size, or fewer when the chain ends (or
// is cut) early.
std::vector<unsigned char> ReadCompoundStream(const CompoundFile& cf, const unsigned char* entry);
