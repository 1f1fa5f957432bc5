// The compound file container reader alone: open the tables, read every
// directory entry's stream, then decode the spectrum streams. Nothing may be
// read outside the input, and every chain must end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "document/sectioned_text.h"
#include "import/binary_formats.h"
#include "import/compound_file.h"
#include "import/import_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  CompoundFile cf;
  if (OpenCompoundFile({bytes.data(), bytes.size()}, &cf) == ImportResult::Loaded) {
    for (size_t i = 0; i < DirectoryEntryCount(cf); ++i) {
      std::vector<unsigned char> stream = ReadCompoundStream(cf, cf.directory.data() + i * kDirectoryEntrySize);
      if (stream.size() > size) abort();  // no stream is larger than its file
    }
  }
  SectionedText saved = UseText(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()));
  ImportedSpectrum spectrum;
  InitImportedSpectrum(&spectrum);
  ReadCompoundFileSpectrum("/fuzz/input.jws", &spectrum);
  UseText(saved.data, saved.size);
  // A stream may hold more points than a slot: they are read (up to the bound of
  // one file) and thinned to fit before the spectrum is stored, as here.
  if (spectrum.pointCount < 0 || spectrum.pointCount > kMaxPointsRead) abort();
  if (spectrum.x.size() < static_cast<size_t>(spectrum.pointCount) ||
      spectrum.y.size() < static_cast<size_t>(spectrum.pointCount))
    abort();
  FitPointsToSlot(&spectrum);
  if (spectrum.pointCount > kMaxPoints) abort();
  return 0;
}
