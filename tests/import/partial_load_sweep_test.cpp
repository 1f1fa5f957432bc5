// Cut and byte-flipped copies of real files of every format that states its
// length or its end go through the whole load: each copy either loads every
// point of the intact file, or the user is told (a warning that says how much
// was read, or a refusal). A copy that loses points without a message fails.
#include <cctype>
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

// Where the row count of a native entry stands (Data=C R, Inline<n>="name" R I
// or name R I, Textdata<n>=block R), or npos; *length is its number of digits.
size_t RowCountAt(const std::string& line, size_t* length) {
  size_t equals = line.find('=');
  if (equals == std::string::npos) return std::string::npos;
  std::string key = line.substr(0, equals);
  size_t p = equals + 1;
  if (key.rfind("Inline", 0) == 0 && p < line.size() && line[p] == '"') {
    p = line.find('"', p + 1);
    if (p == std::string::npos) return p;
    ++p;
  } else if (key == "Data" || key.rfind("Inline", 0) == 0 || key.rfind("Textdata", 0) == 0) {
    p = line.find(' ', p);
    if (p == std::string::npos) return p;
  } else {
    return std::string::npos;
  }
  while (p < line.size() && line[p] == ' ') ++p;
  *length = 0;
  while (p + *length < line.size() && isdigit(static_cast<unsigned char>(line[p + *length]))) ++*length;
  return *length > 0 ? p : std::string::npos;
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
      Outcome o = sweeper.Load(cut);
      EXPECT_FALSE(SilentlyPartial(o, s.points))
          << s.name << " cut at " << n << ": " << o.points << " of " << s.points << " points, no message";
    }
  }
}

// Every row count of the native examples made smaller by one, halved and set to
// one: the rows after the count are still in the file, and the user is told.
TEST_F(PartialLoadSweepTest, RowCountsMadeSmallerNeverLoseRowsSilently) {
  Sweeper sweeper(TempDir() + "/count");
  std::vector<Sample> samples = Samples(&sweeper);
  if (samples.empty()) GTEST_SKIP() << "../shared/data is absent";
  int variants = 0;
  for (const Sample& s : samples) {
    for (size_t start = 0; start < s.bytes.size();) {
      size_t end = s.bytes.find('\n', start);
      if (end == std::string::npos) end = s.bytes.size();
      size_t length = 0;
      size_t at = RowCountAt(s.bytes.substr(start, end - start), &length);
      if (at != std::string::npos) {
        long long rows = std::stoll(s.bytes.substr(start + at, length));
        for (long long smaller : {rows - 1, rows / 2, 1LL}) {
          if (smaller < 1 || smaller >= rows) continue;
          std::string bytes = s.bytes;
          bytes.replace(start + at, length, std::to_string(smaller));
          Outcome o = sweeper.Load(bytes);
          ++variants;
          EXPECT_FALSE(SilentlyPartial(o, s.points)) << s.name << ": " << s.bytes.substr(start, end - start) << " made "
                                                     << smaller << ": " << o.points << " of " << s.points << " points";
        }
      }
      start = end + 1;
    }
  }
  EXPECT_GE(variants, 20);  // the examples' Data, Inline and Textdata counts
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
