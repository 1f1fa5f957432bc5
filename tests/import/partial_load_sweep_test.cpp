// Cut and byte-flipped copies of real files of every format that states its
// length or its end go through the whole load: each copy either loads every
// point of the intact file, or the user is told (a warning that says how much
// was read, or a refusal). A copy that loses points without a message fails.
#include <string>
#include <vector>

#include "document/spectrum_table.h"
#include "files/load_document.h"
#include "test_support.h"

namespace {

using PartialLoadSweepTest = VelmoraTest;

struct Outcome {
  ImportResult result;
  long long points;  // over every slot of the table
  size_t messages;
};

struct Sample {
  const char* name;
  std::string bytes;
  long long points;  // what the intact file loads
};

class Sweeper {
 public:
  explicit Sweeper(const std::string& path) : path_(path) {}

  Outcome Load(const std::string& bytes) {
    FILE* f = fopen(path_.c_str(), "wb");
    if (f) {
      fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
    }
    CloseDocument(false);
    headless::ResetMessages();
    Outcome o{LoadDocumentFile(path_.c_str(), false), 0, 0};
    for (int i = 0; i < SpectrumTable.slotCount; ++i) o.points += SpectrumTable.slots[i].pointCount;
    o.messages = headless::RecordedMessages().size();
    return o;
  }

 private:
  std::string path_;
};

bool SilentlyPartial(const Outcome& o, long long whole) {
  return o.result == ImportResult::Loaded && o.messages == 0 && o.points < whole;
}

// A spectrum file may hold no components at all: cut at a line end before its
// [Components] heading, it is such a file, and loads empty without a word.
bool ReadsAsEmptySpectrumFile(const Sample& s, const std::string& cut) {
  std::string name = s.name;
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".spf") == 0 && !cut.empty() && cut.back() == '\n' &&
         cut.find("[Components]") == std::string::npos;
}

std::vector<Sample> Samples(Sweeper* sweeper) {
  const char* files[] = {
      "real/refsets/sp175_pcddb/CD0000001000.pcd",
      "real/refsets/sp175_pcddb/CD0000047000.pcd",
      "real/instrument/title/jasco_Myoglobin3MUreachemischedenaturierung-1.txt",
      "real/instrument/title/j815_D2T_T35_120919e_BfDenat-1.csv",
      "real/instrument/ls_flat/v730_uvvis_abs.txt",
      "real/instrument/jcamp/fixinc4.jdx",
      "real/instrument/jcamp/fixdec3.jdx",
      "real/instrument/unrecognised/chirascan_buffer.csv",
      "real/instrument/unrecognised/modlamp_Peptide1_T.csv",
  };
  std::vector<Sample> samples;
  for (const char* f : files) {
    std::string path = SharedDataPath(f);
    if (path.empty()) return {};
    samples.push_back({f, ReadWholeFile(path), 0});
  }
  for (const char* example : {"references.dat", "peptide-p12.spf", "deconvolution.out"})
    samples.push_back({example, ReadWholeFile(std::string(VELMORA_EXAMPLES_DIR) + "/" + example), 0});
  for (Sample& s : samples) {
    Outcome whole = sweeper->Load(s.bytes);
    EXPECT_EQ(whole.result, ImportResult::Loaded) << s.name;
    EXPECT_EQ(whole.messages, 0u) << s.name;
    EXPECT_GT(whole.points, 0) << s.name;
    s.points = whole.points;
  }
  return samples;
}

TEST_F(PartialLoadSweepTest, CutFilesNeverLoseRowsSilently) {
  Sweeper sweeper(TempDir() + "/cut");
  std::vector<Sample> samples = Samples(&sweeper);
  if (samples.empty()) GTEST_SKIP() << "../shared/data is absent";
  for (const Sample& s : samples) {
    // About 150 cuts a file, spread over its whole length.
    size_t step = s.bytes.size() / 150 + 1;
    for (size_t n = 0; n < s.bytes.size(); n += step) {
      std::string cut = s.bytes.substr(0, n);
      if (ReadsAsEmptySpectrumFile(s, cut)) continue;
      Outcome o = sweeper.Load(cut);
      EXPECT_FALSE(SilentlyPartial(o, s.points))
          << s.name << " cut at " << n << ": " << o.points << " of " << s.points << " points, no message";
    }
  }
}

TEST_F(PartialLoadSweepTest, FlippedBytesNeverLoseRowsSilently) {
  Sweeper sweeper(TempDir() + "/flip");
  std::vector<Sample> samples = Samples(&sweeper);
  if (samples.empty()) GTEST_SKIP() << "../shared/data is absent";
  uint32_t state = 2024;
  for (const Sample& s : samples) {
    for (int variant = 0; variant < 150; ++variant) {
      state = state * 1103515245u + 12345u;
      size_t at = (state >> 8) % s.bytes.size();
      std::string bytes = s.bytes;
      bytes[at] = static_cast<char>(bytes[at] ^ (1u << ((state >> 4) % 8)));
      Outcome o = sweeper.Load(bytes);
      EXPECT_FALSE(SilentlyPartial(o, s.points))
          << s.name << " flipped at " << at << " ('" << s.bytes[at] << "' to '" << bytes[at] << "'): " << o.points
          << " of " << s.points << " points, no message";
    }
  }
}

}  // namespace
