// The unfolding fit and the singular values on arbitrary files: the first byte
// chooses the model, a range, a wavelength or a list of values, the unit of a
// ramp and whether an output is written; the rest is the file. The title scan
// and the list reader read the same bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "document/spectrum_table.h"
#include "platform/headless/headless.h"
#include "unfold/unfold_job.h"

namespace {

std::string ScratchPath(const char* pattern) {
  char path[64];
  snprintf(path, sizeof path, "%s", pattern);
  int fd = mkstemp(path);
  if (fd < 0) abort();
  close(fd);
  return path;
}

const std::string& InputPath() {
  static std::string path = ScratchPath("/tmp/velmora-fuzz-unfold-XXXXXX");
  return path;
}

const std::string& OutputPath() {
  static std::string path = ScratchPath("/tmp/velmora-fuzz-unfold-out-XXXXXX");
  return path;
}

bool WriteScratch(const uint8_t* data, size_t size) {
  int fd = open(InputPath().c_str(), O_WRONLY | O_TRUNC);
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

void CheckTable() {
  if (SpectrumTable.slotCount < 0 || SpectrumTable.slotCount > kMaxSlots) abort();
  for (int i = 0; i < SpectrumTable.slotCount; ++i)
    if (SpectrumTable.slots[i].pointCount < 0 || SpectrumTable.slots[i].pointCount > kMaxPoints) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  ResetProgramState();
  headless::ResetMessages();
  std::string title(reinterpret_cast<const char*>(data + 1), size - 1);
  double value = 0;
  ValueFromTitle(title.c_str(), &value);
  std::vector<double> listed;
  ParseValueList(title, &listed);
  if (!WriteScratch(data + 1, size - 1)) return 0;

  UnfoldRequest request;
  request.inputFile = InputPath();
  request.settings.model = mode & 1 ? UnfoldModel::Chemical : UnfoldModel::Thermal;
  request.settings.fitHeatCapacity = (mode & 2) != 0;
  if (mode & 4) {
    request.rangeGiven = true;
    request.from = 200;
    request.to = 240;
  } else if (mode & 8) {
    request.wavelengthGiven = true;
    request.wavelength = 222;
  }
  if (mode & 16) request.values = {20, 30, 40, 50, 60, 70, 80, 90};
  if (mode & 32) request.outputFile = OutputPath();
  // The unit the window's dialog may give, in the one that fits the model.
  if (mode & 128) request.axisUnit = mode & 1 ? UnfoldAxisUnit::Molar : UnfoldAxisUnit::Kelvin;
  if (!ValidateUnfoldRequest(request).empty()) abort();
  UnfoldResult result;
  RunUnfoldJob(request, &result);
  CheckTable();

  // What the Tarsk+ dialog shows beside its component count, for whatever loaded.
  SuggestedComponentsOfDocument();

  SvdRequest svd;
  svd.inputFile = InputPath();
  svd.rangeGiven = (mode & 4) != 0;
  svd.from = 200;
  svd.to = 240;
  if (mode & 64) svd.outputFile = OutputPath();
  if (!ValidateSvdRequest(svd).empty()) abort();
  SvdJobResult svdResult;
  RunSvdJob(svd, &svdResult);
  CheckTable();
  return 0;
}
