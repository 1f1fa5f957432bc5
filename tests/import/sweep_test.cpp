// Every prefix and a set of byte-flipped variants of each real instrument file
// and of the built fixtures go through the importer: each gives a clean result
// (read or refused), never a read outside the bytes (the sanitizer build checks
// that) and never a slot beyond the table's limits.
#include <string>
#include <vector>

#include "document/spectrum_table.h"
#include "import_fixtures.h"
#include "test_support.h"

namespace {

using ImportSweepTest = VelmoraTest;

void ExpectCleanImport(const std::string& bytes) {
  CloseDocument(false);
  ImportResult r = ImportBytes(bytes, "/sweep/file.dat");
  ASSERT_TRUE(r == ImportResult::Loaded || r == ImportResult::NotMine || r == ImportResult::Refused);
  ASSERT_LE(SpectrumTable.slotCount, kMaxSlots);
  for (int i = 0; i < SpectrumTable.slotCount; ++i) {
    ASSERT_GE(SpectrumTable.slots[i].pointCount, 0);
    ASSERT_LE(SpectrumTable.slots[i].pointCount, kMaxPoints);
  }
}

std::vector<std::string> Samples() {
  std::vector<std::string> samples;
  std::vector<float> y = {1, 2, 3, 4, 5};
  samples.push_back(BuildCompoundFile(SpectrumStreams(y, 260, -1)));
  const char* files[] = {"compound/j815_D2T_T35_120919e_BfDenat-1.jws", "ls_flat/v730_uvvis_refl.jws",
                         "title/j815_PNA8xx_Denat_130627-1-217nm-Cell_1.txt", "jcamp/fixinc4.jdx",
                         "columns/olis_10_converted_1.txt", "unrecognised/chirascan_buffer.csv",
                         "unrecognised/modlamp_Peptide1_T.csv", "../refsets/sp175_pcddb/CD0000001000.pcd"};
  for (const char* f : files) {
    std::string path = SharedDataPath(std::string("real/instrument/") + f);
    if (!path.empty()) samples.push_back(ReadWholeFile(path));
  }
  return samples;
}

TEST_F(ImportSweepTest, EveryPrefixEndsCleanly) {
  for (const std::string& sample : Samples()) {
    // Every prefix of the first 2 KB, then every 61st length.
    for (size_t n = 0; n <= sample.size(); n += n < 2048 ? 1 : 61) {
      SCOPED_TRACE(n);
      // Each prefix lives in its own exactly-sized buffer so a read past it is caught.
      ExpectCleanImport(sample.substr(0, n));
    }
  }
}

TEST_F(ImportSweepTest, FlippedBytesEndCleanly) {
  uint32_t state = 12345;
  for (const std::string& sample : Samples()) {
    for (int variant = 0; variant < 300; ++variant) {
      std::string bytes = sample;
      for (int k = 0; k < 4; ++k) {
        state = state * 1103515245u + 12345u;
        size_t at = (state >> 8) % bytes.size();
        // Keep the signature so that the variant reaches the same reader.
        if (at < 8) continue;
        bytes[at] = static_cast<char>(bytes[at] ^ (1u << ((state >> 4) % 8)) ^ ((variant & 1) ? 0xFF : 0));
      }
      ExpectCleanImport(bytes);
    }
  }
}

}  // namespace
