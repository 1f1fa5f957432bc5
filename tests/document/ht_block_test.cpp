// The HT channel in native files: written as a block of its own after [Data],
// named by a key of [Components] that older readers do not look up, and read
// back onto the [Data] columns. A block that does not fit them is dropped with
// the damaged-block warning instead of giving points the wrong HT.
#include <string>

#include "app/program_state.h"
#include "document/native_writer.h"
#include "files/load_document.h"
#include "save_documents.h"
#include "test_support.h"

namespace {

using HtBlockTest = VelmoraTest;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(HtBlockTest, ASpectrumAndAMatrixKeepTheirHtThroughSaveAndOpen) {
  // A spectrum document: the inline spectrum keeps its own points and their HT.
  BuildSpectrumDocument();
  AllocateSlotHt(1);
  const double ht[] = {700, 500, 400};
  for (int i = 0; i < 3; ++i) SpectrumTable.slots[1].ht[i] = ht[i];
  std::string spectrum = TempDir() + "/s.spf";
  ASSERT_EQ(SaveNativeDocument(spectrum.c_str()), 1);
  EXPECT_NE(ReadWholeFile(spectrum).find("HT1=1 3\r\n"), std::string::npos);
  ResetProgramState();
  ASSERT_EQ(LoadDocumentFile(spectrum.c_str(), false), ImportResult::Loaded);
  EXPECT_EQ(Messages("\n"), "");
  // The Gaussian is read first, then the inline spectrum.
  ASSERT_EQ(SpectrumTable.slotCount, 3);
  const SpectrumSlot& s = SpectrumTable.slots[2];
  ASSERT_STREQ(s.name, "a");
  ASSERT_EQ(s.pointCount, 3);
  ASSERT_NE(s.ht, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.ht[i], ht[i]) << i;
  EXPECT_EQ(SpectrumTable.slots[1].ht, nullptr);  // the Gaussian has none

  // A matrix: every column with its own HT, resampled onto the file's grid as
  // the ordinates are (the text entry in slot 1 is no column).
  ResetProgramState();
  BuildDataMatrix();
  for (int c : {0, 1}) {
    int slot = c == 0 ? 0 : 2;
    AllocateSlotHt(slot);
    for (int k = 0; k < SpectrumTable.slots[slot].pointCount; ++k)
      SpectrumTable.slots[slot].ht[k] = 300 + 100 * c + SpectrumTable.slots[slot].x[k];
  }
  std::string matrix = TempDir() + "/m.dat";
  ASSERT_EQ(SaveNativeDocument(matrix.c_str()), 1);
  ResetProgramState();
  ASSERT_EQ(LoadDocumentFile(matrix.c_str(), false), ImportResult::Loaded);
  EXPECT_EQ(Messages("\n"), "");
  for (int c : {0, 1}) {
    const SpectrumSlot& m = SpectrumTable.slots[c];
    ASSERT_NE(m.ht, nullptr);
    for (int k = 0; k < m.pointCount; ++k) EXPECT_NEAR(m.ht[k], 300 + 100 * c + m.x[k], 1e-6);
  }
}

TEST_F(HtBlockTest, WithoutHtTheFileIsWrittenAsBefore) {
  BuildDataMatrix();  // no column has HT
  std::string matrix = TempDir() + "/m.dat";
  ASSERT_EQ(SaveNativeDocument(matrix.c_str()), 1);
  std::string text = ReadWholeFile(matrix);
  EXPECT_EQ(text.find("HT"), std::string::npos);
}

// The fixture is a file with the block. Without the key (which is all a reader
// that does not know the block looks at) it loads as the same spectrum with no
// warning: the block itself is never mistaken for data.
TEST_F(HtBlockTest, AFileWithTheBlockLoadsInAReaderThatDoesNotKnowIt) {
  std::string withHt = ReadWholeFile(TestDataPath("document/with_ht.dat"));
  struct Case {
    const char* name;
    std::string text;
    bool hasHt;
    const char* messages;
  } cases[] = {
      {"with the key", withHt, true, ""},
      {"key unknown", Replace(withHt, "HT=1 3\r\n", ""), false, ""},
      {"block cut short", withHt.substr(0, withHt.size() - 22), false, "damaged:\nthe block [HT]"},
      {"rows differ", Replace(withHt, "HT=1 3", "HT=1 4"), false, "damaged:\nthe block [HT]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    headless::ResetMessages();
    std::string path = WriteFile("ht.dat", c.text);
    ASSERT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
    const SpectrumSlot& s = SpectrumTable.slots[0];
    ASSERT_EQ(s.pointCount, 3);
    EXPECT_EQ(s.x[1], 191);
    EXPECT_EQ(s.y[2], -5e-4);
    EXPECT_EQ(s.ht != nullptr, c.hasHt);
    if (c.hasHt) {
      EXPECT_EQ(s.ht[1], 540.25);
    }
    std::string messages = Messages("\n");
    EXPECT_EQ(messages.empty(), c.messages[0] == '\0') << messages;
    EXPECT_NE(messages.find(c.messages), std::string::npos) << messages;
  }
}

}  // namespace
