// The importer's entry: recognition precedence, the label search, slot
// preparation, naming, the new-document rules, preview and the table limit.
#include <functional>
#include <string>
#include <vector>

#include "document/native_reader.h"
#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "files/load_document.h"
#include "import/import_common.h"
#include "import/binary_formats.h"
#include "import/csv_import.h"
#include "import/described_csv.h"
#include "import/import_dispatch.h"
#include "import/jcamp_reader.h"
#include "import/labelled_text.h"
#include "import/pcddb_reader.h"
#include "import/prodata_csv.h"
#include "import_fixtures.h"
#include "platform/spectrum_list.h"
#include "test_support.h"

namespace {

using ImportDispatchTest = VelmoraTest;

ImportFormat Recognize(const std::string& bytes, ColumnSeparator* separator = nullptr) {
  SectionedText saved = UseText(bytes.data(), static_cast<int32_t>(bytes.size()));
  ColumnSeparator s = ColumnSeparator::Blanks;
  ColumnLayout layout{0, 0};
  ImportFormat f = RecognizeImportFormat(&s, &layout);
  UseText(saved.data, saved.size);
  if (separator) *separator = s;
  return f;
}

int FindLabelIn(const std::string& text, const char* label) {
  SectionedText saved = UseText(text.data(), static_cast<int32_t>(text.size()));
  int p = FindLabel(label);
  UseText(saved.data, saved.size);
  return p;
}

const char kDataName[] = "data_name sample\n_n_points 2\n_data_\n190 1\n191 2\n";

TEST_F(ImportDispatchTest, RecognitionFollowsTheOrderOfPrecedence) {
  std::string compoundWithJ = BuildCompoundFile(SpectrumStreams({1, 2}, 200, 1));
  compoundWithJ[30] = 'J';
  compoundWithJ[31] = ' ';
  std::string jHeader(40, 'x');
  jHeader[30] = 'J';
  jHeader[31] = ' ';
  struct Case {
    std::string bytes;
    ImportFormat format;
  } cases[] = {
      {compoundWithJ, ImportFormat::CompoundFile},
      {"File Name :\tx\n", ImportFormat::FileNameReport},
      {"File Name : x\n", ImportFormat::BlankColumns},  // the tab belongs to the signature
      {"TITLE\tx\n##JCAMP-DX=5.01\n", ImportFormat::TitleLabels},
      {"TITL", ImportFormat::None},
      {"L~S x", ImportFormat::LsHeader},
      {"$$$$", ImportFormat::DollarHeader},
      {"TITLE" + jHeader, ImportFormat::TitleLabels},
      {jHeader, ImportFormat::JHeader},
      {kDataName, ImportFormat::DataNameLabels},
      {"CD611\n", ImportFormat::Cd611Lines},
      {"##TITLE= a, b\n##JCAMP-DX= 4.24\n", ImportFormat::JcampDx},
      {"[Parameters]\nIdentifier=Spectrum\n", ImportFormat::None},
      {"190,1,2\n191,3,4\n", ImportFormat::SeparatedColumns},
      {"190;1\n191;3\n", ImportFormat::SeparatedColumns},
      {"190 1\n191 3\n", ImportFormat::BlankColumns},
      {"\n190 1\n", ImportFormat::None},  // an empty first line has no separator
      {"", ImportFormat::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    EXPECT_EQ(Recognize(c.bytes), c.format);
  }
}

TEST_F(ImportDispatchTest, SemicolonFileWithDecimalCommasIsSemicolonSeparated) {
  ColumnSeparator s;
  EXPECT_EQ(Recognize("190,5;1,25\n191,5;3,5\n", &s), ImportFormat::SeparatedColumns);
  EXPECT_EQ(s, ColumnSeparator::Semicolon);
  EXPECT_EQ(Recognize("190,5,1\n191,5,3\n", &s), ImportFormat::SeparatedColumns);
  EXPECT_EQ(s, ColumnSeparator::Comma);
}

TEST_F(ImportDispatchTest, FindLabelScanRule) {
  // The value after the label: blanks and an opening parenthesis are passed over.
  EXPECT_EQ(FindLabelIn("##TITLE= (sample)\n", "##TITLE="), 10);
  // A mismatch restarts at the next byte without trying the mismatching byte again.
  EXPECT_EQ(FindLabelIn("aaab", "aab"), -1);
  EXPECT_EQ(FindLabelIn("xaab", "aab"), 4);  // a match at the very end returns the end
  EXPECT_EQ(FindLabelIn("", "a"), -1);
  // Far into a large text, behind many near-misses: found, or missed by the same rule.
  std::string filler(3000000, 'x');
  for (size_t i = 0; i < filler.size(); i += 97) filler[i] = '#';
  EXPECT_EQ(FindLabelIn(filler + "##JCAMP-DX=5", "##JCAMP-DX="), static_cast<int>(filler.size()) + 11);
  EXPECT_EQ(FindLabelIn(filler + "###JCAMP-DX=5", "##JCAMP-DX="), -1);
  EXPECT_EQ(FindLabelIn(filler, "##JCAMP-DX="), -1);
}

TEST_F(ImportDispatchTest, ANativeFileIsNotRecognisedFromItsFirstBytesAlone) {
  // The JCAMP-DX label anywhere in the file outranks the native reader, so the
  // whole of a native file or job output must be searched before it is passed on.
  std::string native = "[Parameters]\r\nIdentifier=Output\r\n[Trace]\r\n";
  for (int i = 0; i < 100000; ++i) native += "trace line\r\n";
  EXPECT_EQ(Recognize(native), ImportFormat::None);
  EXPECT_EQ(Recognize(native + "##JCAMP-DX=4.24\r\n"), ImportFormat::JcampDx);
}

TEST_F(ImportDispatchTest, ImportWithNoDocumentStartsASpectrumDocument) {
  ASSERT_EQ(ImportBytes(kDataName, "/home/u/abc.txt"), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
  EXPECT_EQ(SpectrumTable.slotCount, 2);
  ASSERT_EQ(ListEntryCount(), 2);
  EXPECT_EQ(ListEntryText(0), "Summarized spectrum");
  EXPECT_EQ(ListEntryText(1), "Spectrum: sample, Intensity: 1.00.");
  const SpectrumSlot& summary = SpectrumTable.slots[0];
  EXPECT_EQ(summary.kind, SlotKind::Spectrum);
  EXPECT_EQ(summary.shown, 1);
  EXPECT_EQ(summary.pointCount, 0);
  EXPECT_STREQ(summary.name, "Summarized spectrum");
  EXPECT_STREQ(SpectrumTable.header.fileName, "/home/u/abc.txt");
  EXPECT_STREQ(SpectrumTable.header.owner, "Unknown");
  const SpectrumSlot& s = SpectrumTable.slots[1];
  EXPECT_EQ(s.kind, SlotKind::Spectrum);
  EXPECT_EQ(s.multiplier, 1.0);
  EXPECT_EQ(s.pointCount, 2);
  EXPECT_EQ(s.maxY, 2);  // extremes recomputed after the load
}

TEST_F(ImportDispatchTest, NamingUsesTheBaseNameOfThePath) {
  std::string cd611;
  for (int i = 0; i < 117; ++i) cd611 += i == 0 ? "CD611\n" : "\n";
  cd611 += "190 2 1\n";
  for (int i = 118; i < 156; ++i) cd611 += "\n";
  cd611 += "5\n6\n";
  ASSERT_EQ(ImportBytes(cd611, "/data/run 1/abc.txt"), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  EXPECT_STREQ(s.name, "/data/run 1/abc.txt");
  EXPECT_STREQ(s.columnTitle, "abc");
  EXPECT_STREQ(s.label, "Spectrum: abc, Intensity: 1.00.");
  CloseDocument(false);
  ASSERT_EQ(ImportBytes(cd611, "C:\\data\\abc.def.spc"), ImportResult::Loaded);
  EXPECT_STREQ(SpectrumTable.slots[1].columnTitle, "abc.def");
}

TEST_F(ImportDispatchTest, ImportIntoAnOpenDataDocumentAddsOneSlotAndKeepsTheHeader) {
  SpectrumTable.documentKind = DocumentKind::Data;
  ASSERT_EQ(AllocateSlot(0), 1);
  SpectrumTable.slots[0].kind = SlotKind::Spectrum;
  SpectrumTable.slotCount = 1;
  ListAddEntry("existing");
  strcpy(SpectrumTable.header.owner, "me");
  ASSERT_EQ(ImportBytes(kDataName), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.slotCount, 2);
  EXPECT_EQ(ListEntryCount(), 2);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  EXPECT_STREQ(SpectrumTable.header.owner, "me");
  EXPECT_STREQ(SpectrumTable.header.fileName, "");
}

TEST_F(ImportDispatchTest, PreviewFillsTheSlotWithoutCountingIt) {
  SpectrumTable.documentKind = DocumentKind::Data;
  SpectrumTable.slotCount = 1999;
  ASSERT_EQ(ImportBytes(kDataName, "/x/a.txt", true), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.slotCount, 1999);
  EXPECT_EQ(ListEntryCount(), 0);
  EXPECT_EQ(SpectrumTable.slots[1999].pointCount, 2);
  EXPECT_EQ(SpectrumTable.slots[1999].y[1], 2);
  EXPECT_TRUE(headless::RecordedMessages().empty());
}

TEST_F(ImportDispatchTest, AFullTableRefusesTheFileWithAMessage) {
  SpectrumTable.documentKind = DocumentKind::Data;
  SpectrumTable.slotCount = 2000;
  EXPECT_EQ(ImportBytes(kDataName, "/x/a.txt"), ImportResult::Refused);
  EXPECT_EQ(SpectrumTable.slotCount, 2000);
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_EQ(headless::RecordedMessages()[0].caption, "Open");
  EXPECT_NE(headless::RecordedMessages()[0].text.find("/x/a.txt"), std::string::npos);
}

TEST_F(ImportDispatchTest, LoadDocumentFileRoutesInstrumentFilesThroughTheImporter) {
  std::string path = WriteFile("spectrum.txt", kDataName);
  ASSERT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.slotCount, 2);
  EXPECT_STREQ(SpectrumTable.slots[1].name, "sample");
  // An undecodable instrument file falls through to the native reader's message.
  CloseDocument(false);
  std::string bad = WriteFile("bad.jws", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 short");
  EXPECT_EQ(LoadDocumentFile(bad.c_str(), false), ImportResult::Refused);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::None);
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_NE(headless::RecordedMessages()[0].text.find("Can't identify file type"), std::string::npos);
}

// A file longer than the recognition prefix is read on only when its first
// megabyte could start some format: large files of every readable kind load
// whole, anything else is refused from its start.
TEST_F(ImportDispatchTest, OnlyTheStartOfALargeFileDecidesWhetherTheRestIsRead) {
  const size_t kMiB = 1024 * 1024;
  std::string columns;
  for (int i = 0; columns.size() < 2 * kMiB; ++i) columns += std::to_string(190 + i * 0.001) + ",1.5\n";
  std::string matrix = "[Parameters]\nIdentifier=Data\n[Components]\nData=30 5000\n[Data]\n";
  for (int c = 0; c < 30; ++c) matrix += " c" + std::to_string(c);
  matrix += "\n";
  for (int r = 0; r < 5000; ++r) {
    matrix += std::to_string(190 + r);
    for (int c = 0; c < 30; ++c) matrix += " " + std::to_string(r * 0.001 + c);
    matrix += "\n";
  }
  ASSERT_GT(matrix.size(), kMiB);
  std::string lateHeading = std::string(2 * kMiB, '\0') + "\n[Parameters]\nIdentifier=Spectrum\n";
  std::string longFirstLine = std::string(kMiB + 10, 'a') + ",1\n190,2\n";
  struct Case {
    const char* name;
    std::string bytes;
    int slots;  // -1: refused with the message
    const char* message;
  } cases[] = {
      {"columns.csv", columns, 2, ""},
      {"matrix.dat", matrix, 30, ""},
      {"late.dat", lateHeading, -1, "Can't identify file type"},
      {"long.csv", longFirstLine, -1, "Can't identify file type"},
      {"blanks.txt", std::string(2 * kMiB, ' '), -1, "is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloseDocument(false);
    headless::RecordedMessages().clear();
    std::string path = WriteFile(c.name, c.bytes);
    ImportResult result = LoadDocumentFile(path.c_str(), false);
    if (c.slots < 0) {
      EXPECT_EQ(result, ImportResult::Refused);
      EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::None);
      ASSERT_EQ(headless::RecordedMessages().size(), 1u);
      EXPECT_NE(headless::RecordedMessages()[0].text.find(c.message), std::string::npos);
      // A preview refuses it as silently as before.
      headless::RecordedMessages().clear();
      EXPECT_EQ(LoadDocumentFile(path.c_str(), true), ImportResult::Refused);
      EXPECT_TRUE(headless::RecordedMessages().empty());
    } else {
      ASSERT_EQ(result, ImportResult::Loaded);
      EXPECT_EQ(SpectrumTable.slotCount, c.slots);
      EXPECT_GT(SpectrumTable.slots[1].pointCount, 4000);
    }
  }
}

// Each reader, given a file of another format, answers NotMine, so that the
// next reader may take it and nothing is shown; Refused comes only from a
// reader that owns the file and has told the user why it did not load it.
TEST_F(ImportDispatchTest, EachReaderTurnsDownAForeignFileAndRefusesOnlyWhatItOwns) {
  const std::string native = "[Parameters]\r\nIdentifier=Spectrum\r\n[Components]\r\nData=1 1\r\n";
  using Reader = std::function<ImportResult(ImportedSpectrum*)>;
  std::vector<ImportedSpectrum> several;
  const struct {
    const char* name;
    Reader read;
  } readers[] = {
      {"compound file", [](ImportedSpectrum* s) { return ReadCompoundFileSpectrum("/x/f", s); }},
      {"L~S header", [](ImportedSpectrum* s) { return ReadLsHeader("/x/f", s); }},
      {"$$$$ header", [](ImportedSpectrum* s) { return ReadDollarHeader("/x/f", s); }},
      {"J header", [](ImportedSpectrum* s) { return ReadJHeader("/x/f", s); }},
      {"JCAMP-DX", [](ImportedSpectrum* s) { return ReadJcampDx("/x/f", s); }},
      {"PCDDB", [](ImportedSpectrum* s) { return ReadPcddbFile("/x/f", s); }},
      {"ProDataCSV", [&](ImportedSpectrum*) { return ReadProDataCsv("/x/f", &several); }},
      {"described columns", [&](ImportedSpectrum*) { return ReadDescribedColumnFile("/x/f", ',', &several); }},
  };
  SectionedText saved = UseText(native.data(), static_cast<int32_t>(native.size()));
  for (const auto& r : readers) {
    SCOPED_TRACE(r.name);
    ImportedSpectrum s;
    InitImportedSpectrum(&s);
    EXPECT_EQ(r.read(&s), ImportResult::NotMine);
  }
  EXPECT_EQ(ImportInstrumentFile("/x/f.spf", false), ImportResult::NotMine);
  UseText(saved.data, saved.size);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::None);
  EXPECT_TRUE(headless::RecordedMessages().empty());

  // Owned but refused, one file of each way of storing: a single spectrum, the
  // columns of a column file, the spectra of a ProDataCSV export; and the native
  // reader and the appending of rows, each with its own message.
  std::string prodata = "ProDataCSV\r\nData:\r\n\r\nWavelength,Repeat\r\nCircularDichroism\r\n,1,2\r\n"
                        "200,1,2\r\n201,3,4\r\n";
  const struct {
    const char* name;
    std::string bytes;
    int slotCount;  // of an open data matrix
    const char* message;
  } refused[] = {
      {"single spectrum", kDataName, 2000, "needs more spectra"},
      {"column file", "190,1,2\n191,3,4\n", 1999, "needs more spectra"},
      {"ProDataCSV", prodata, 1999, "needs more spectra"},
      {"native file", "[Components]\r\nData=1 1\r\n", 0, "Can't identify file type"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    CloseDocument(false);
    headless::ResetMessages();
    SpectrumTable.documentKind = c.slotCount > 0 ? DocumentKind::Data : DocumentKind::None;
    SpectrumTable.slotCount = c.slotCount;
    EXPECT_EQ(LoadDocumentFile(WriteFile("refused", c.bytes).c_str(), false), ImportResult::Refused);
    EXPECT_EQ(SpectrumTable.slotCount, c.slotCount);
    ASSERT_EQ(headless::RecordedMessages().size(), 1u);
    EXPECT_NE(headless::RecordedMessages()[0].text.find(c.message), std::string::npos);
  }
  CloseDocument(false);
  headless::ResetMessages();
  SectionedText before = UseText(native.data(), static_cast<int32_t>(native.size()));
  EXPECT_EQ(AppendDataRows("/x/f.spf"), ImportResult::Refused);
  EXPECT_EQ(LoadNativeDocument("/x/f.spf", false), ImportResult::Loaded);
  UseText(before.data, before.size);
  // The native reader loads it, and says that the [Data] block it lists is missing.
  ASSERT_EQ(headless::RecordedMessages().size(), 2u);
  EXPECT_NE(headless::RecordedMessages()[0].text.find("Invalid file type"), std::string::npos);
  EXPECT_NE(headless::RecordedMessages()[1].text.find("the block [Data] is cut short"), std::string::npos);
}

}  // namespace
