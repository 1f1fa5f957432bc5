// LoadDocumentFile on arbitrary bytes. The first byte chooses how the load runs
// (preview, into an open data matrix, in append mode) so that every reader path
// sees hostile input; the rest is the file. Each run starts from the start-up state.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/program_state.h"
#include "document/spectrum_table.h"
#include "files/load_document.h"
#include "platform/headless/headless.h"

namespace {

const char kMatrix[] =
    "[Parameters]\r\nIdentifier=Data\r\n[Components]\r\nData=2 2\r\n[Data]\r\n\"a\" \"b\"\r\n190 1 2\r\n191 3 4\r\n";

// One scratch file per process, rewritten for every input.
const std::string& ScratchPath() {
  static std::string path = [] {
    char pattern[] = "/tmp/velmora-fuzz-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) abort();
    close(fd);
    return std::string(pattern);
  }();
  return path;
}

bool WriteScratch(const uint8_t* data, size_t size) {
  int fd = open(ScratchPath().c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  return done == size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t mode = data[0];
  ResetProgramState();
  headless::ResetMessages();

  if (mode & 2) {  // an open data matrix to add to or append rows to
    if (!WriteScratch(reinterpret_cast<const uint8_t*>(kMatrix), sizeof kMatrix - 1)) return 0;
    if (LoadDocumentFile(ScratchPath().c_str(), false) != ImportResult::Loaded) abort();
  }
  if (mode & 4) SpectrumTable.appendMode = 1;
  if (mode & 8) {  // the selection dialog's preview loads into the last slot
    SpectrumTable.slotCount = kMaxSlots - 1;
  }
  if (!WriteScratch(data + 1, size - 1)) return 0;
  ImportResult result = LoadDocumentFile(ScratchPath().c_str(), (mode & 1) != 0);
  // The native reader takes whatever the importer turns down.
  if (result == ImportResult::NotMine) abort();
  if (SpectrumTable.slotCount < 0 || SpectrumTable.slotCount > kMaxSlots) abort();
  for (int i = 0; i < SpectrumTable.slotCount; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    if (s.pointCount < 0 || s.pointCount > kMaxPoints) abort();
    if (s.pointCount > 0 && (!s.x || !s.y)) abort();
  }
  SpectrumTable.appendMode = 0;
  return 0;
}
