// Compound files built in code: both sector sizes, mini stream and regular
// streams on either side of the cutoff, multi-sector mini FAT and directory,
// the required streams, and hostile tables (bad marks, loops, sectors beyond the file).
#include <string>

#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "import/compound_file.h"
#include "import/import_common.h"
#include "import/import_dispatch.h"
#include "import/spectrum_store.h"
#include "import_fixtures.h"
#include "test_support.h"

namespace {

using CompoundFileTest = VelmoraTest;

std::vector<float> Ramp(int n) {
  std::vector<float> y;
  // Multiples of 0.25 are exact in a float, so the tests can compare ordinates with EXPECT_EQ.
  for (int i = 0; i < n; ++i) y.push_back(static_cast<float>(i) * 0.25f);
  return y;
}

// Opens the container over bytes and reads one named stream.
std::string StreamOf(const std::string& file, const char* name) {
  CompoundFile cf;
  // The view points into the caller's string, which has to stay alive as long as cf is used. The
  // two marked results below keep a refused container and a missing entry apart from real content.
  ByteView v{reinterpret_cast<const unsigned char*>(file.data()), file.size()};
  if (OpenCompoundFile(v, &cf) != ImportResult::Loaded) return "<refused>";
  const unsigned char* e = FindDirectoryEntry(cf, name);
  if (!e) return "<absent>";
  std::vector<unsigned char> s = ReadCompoundStream(cf, e);
  return std::string(s.begin(), s.end());
}

TEST_F(CompoundFileTest, BothSectorSizesReadTheSpectrum) {
  for (int shift : {9, 12}) {
    SCOPED_TRACE(shift);
    CloseDocument(false);
    CompoundOptions o;
    o.sectorShift = shift;
    std::string file = BuildCompoundFile(SpectrumStreams(Ramp(5), 260, -0.5), o);
    // The file is a whole number of sectors, 1 << 9 = 512 or 1 << 12 = 4096 bytes each, with the
    // header padded to one.
    EXPECT_EQ(file.size() % (size_t{1} << shift), 0u);
    ASSERT_EQ(ImportBytes(file, "/d/scan.jws"), ImportResult::Loaded);
    const SpectrumSlot& s = SpectrumTable.slots[1];
    ASSERT_EQ(s.pointCount, 5);
    // The points keep the file's order, descending here.
    EXPECT_EQ(s.x[0], 260.0);
    EXPECT_EQ(s.x[4], 258.0);
    EXPECT_EQ(s.y[4], 1.0);
    EXPECT_STREQ(s.name, "/d/scan.jws");
  }
}

TEST_F(CompoundFileTest, StreamsAroundTheCutoffAndMultiSectorTables) {
  // One byte either side of the cutoff: 4095 bytes go to the mini stream, 4096 to regular sectors.
  // The odd first and last characters show up a stream that is shifted or cut.
  std::string small(4095, 'm'), large(4096, 'L');
  small[0] = 's';
  large[4095] = 'e';
  std::vector<CompoundStream> streams = SpectrumStreams(Ramp(3), 200, 1);
  streams.push_back({"Small", small});
  streams.push_back({"Large", large});
  // In 64-byte mini sectors, Small takes 64 and Other 60. With the spectrum's own short streams
  // that passes the 128 entries one 512-byte FAT sector holds.
  streams.push_back({"Other", std::string(3800, 'o')});  // the mini FAT needs a second sector
  CompoundOptions o;
  o.paddingEntries = 9;  // pushes the streams into the third directory sector
  std::string file = BuildCompoundFile(streams, o);
  EXPECT_EQ(StreamOf(file, "Small"), small);
  EXPECT_EQ(StreamOf(file, "Large"), large);
  EXPECT_EQ(StreamOf(file, "Other"), std::string(3800, 'o'));
  CompoundFile cf;
  ASSERT_EQ(OpenCompoundFile({reinterpret_cast<const unsigned char*>(file.data()), file.size()}, &cf),
            ImportResult::Loaded);
  EXPECT_GT(cf.miniFat.size(), 128u);
  // The directory is counted in whole sectors: 20 entries of 128 bytes fill five sectors of 512.
  EXPECT_EQ(DirectoryEntryCount(cf), 20u);
  EXPECT_EQ(StreamOf(file, "Absent"), "<absent>");
  ASSERT_EQ(ImportBytes(file), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.slots[1].pointCount, 3);
}

TEST_F(CompoundFileTest, ANamePrefixFindsTheFirstMatchingEntry) {
  std::vector<CompoundStream> streams = SpectrumStreams(Ramp(2), 200, 1);
  // The longer name stands first and also begins with DataInfo, so its single point at 300 must
  // win over the two points from 200.
  streams.insert(streams.begin(), {"DataInfoOld", DataInfoStream(1, 300, 300, 1)});
  ASSERT_EQ(ImportBytes(BuildCompoundFile(streams)), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.slots[1].pointCount, 1);
  EXPECT_EQ(SpectrumTable.slots[1].x[0], 300.0);
}

TEST_F(CompoundFileTest, StepZeroTakesTheAbscissaeFromXData) {
  std::vector<CompoundStream> streams = SpectrumStreams(Ramp(3), 95, 0);
  streams.push_back({"X-Data", FloatStream({95.0f, 90.5f, 80.25f})});
  ASSERT_EQ(ImportBytes(BuildCompoundFile(streams)), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  EXPECT_EQ(s.x[0], 95.0);
  EXPECT_EQ(s.x[1], 90.5);
  EXPECT_EQ(s.x[2], 80.25);
  // Without the stream every point sits at the first abscissa.
  CloseDocument(false);
  ASSERT_EQ(ImportBytes(BuildCompoundFile(SpectrumStreams(Ramp(3), 95, 0))), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.slots[1].x[2], 95.0);
}

// CD, HT and absorbance one after the other in Y-Data, as CD instruments record them.
std::vector<CompoundStream> ChannelStreams(int n, uint32_t channels, std::vector<uint32_t> codes, size_t yFloats) {
  // Each value equals its index, so point i of channel c has to read back as c * n + i. yFloats is
  // separate from n and the channel count so that a case can cut the data short.
  std::vector<float> y;
  for (size_t i = 0; i < yFloats; ++i) y.push_back(static_cast<float>(i));
  std::vector<CompoundStream> streams = SpectrumStreams(y, 260, -1);
  Bytes info;
  // The usual DataInfo stream is patched: the channel count at 12 and one unit code per channel
  // from 52 on, four bytes each. It goes back into streams[0], so DataInfo has to be the first
  // stream.
  info.data = DataInfoStream(n, 260, 260 - (n - 1), -1);
  info.U32(12, channels).U32(48, 0x10000103);
  for (size_t c = 0; c < codes.size(); ++c) info.U32(52 + 4 * c, codes[c]);
  streams[0].data = info.data;
  return streams;
}

TEST_F(CompoundFileTest, TheHtChannelIsFoundByItsUnitCode) {
  struct Case {
    const char* what;
    uint32_t channels;
    std::vector<uint32_t> codes;
    size_t yFloats;
    int htChannel;  // -1: no HT
  } cases[] = {
      {"CD, HT, Abs", 3, {0x1001, 0x2001, 0x3}, 15, 1},
      {"CD, Abs, HT", 3, {0x1001, 0x3, 0x2001}, 15, 2},
      {"CD, HT", 2, {0x1001, 0x2001}, 10, 1},
      {"one channel", 1, {0x1001, 0x2001}, 15, -1},
      {"no HT code", 3, {0x1001, 0x3, 0x3}, 15, -1},
      {"HT channel cut short", 3, {0x1001, 0x2001, 0x3}, 9, -1},
      {"absurd channel count", 100000, {0x1001, 0x2001}, 15, -1},
  };
  // The last four cases must load the spectrum without HT. With one channel the second code lies
  // past the count and is ignored. The cut-short file has 9 floats where CD and HT of 5 points
  // need 10, and 100000 channels cannot lie in 15 floats.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseDocument(false);
    ASSERT_EQ(ImportBytes(BuildCompoundFile(ChannelStreams(5, c.channels, c.codes, c.yFloats))), ImportResult::Loaded);
    const SpectrumSlot& s = SpectrumTable.slots[1];
    ASSERT_EQ(s.pointCount, 5);
    // The spectrum is the first channel whatever follows it.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.y[i], i);
    ASSERT_EQ(s.ht != nullptr, c.htChannel >= 0);
    // With HT as the third channel the values run from 10 to 14, after five CD and five absorbance
    // values.
    for (int i = 0; c.htChannel >= 0 && i < 5; ++i) EXPECT_EQ(s.ht[i], 5 * c.htChannel + i);
  }
  // Thinned with the spectrum: every 2nd of 6001 points.
  CloseDocument(false);
  ASSERT_EQ(ImportBytes(BuildCompoundFile(ChannelStreams(6001, 2, {0x1001, 0x2001}, 12002))), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 3001);
  ASSERT_NE(s.ht, nullptr);
  // Kept points are 0, 2, 4 up to 6000. HT is thinned within its own channel, which starts at
  // 6001, so its second kept value is 6003.
  EXPECT_EQ(s.y[1], 2);
  EXPECT_EQ(s.ht[1], 6001 + 2);
  EXPECT_EQ(s.ht[3000], 6001 + 6000);
}

TEST_F(CompoundFileTest, ImportIntoASpectrumDocumentChangesNoHeaderField) {
  // An open spectrum document with one slot, built by hand. The import must add a second slot and
  // leave the header as the document had it.
  SpectrumTable.documentKind = DocumentKind::Spectrum;
  ASSERT_EQ(AllocateSlot(0), 1);
  SpectrumTable.slotCount = 1;
  strcpy(SpectrumTable.header.dataNotation, "CD");
  strcpy(SpectrumTable.header.fileName, "/a.spf");
  ASSERT_EQ(ImportBytes(BuildCompoundFile(SpectrumStreams(Ramp(2), 200, 1))), ImportResult::Loaded);
  EXPECT_STREQ(SpectrumTable.header.dataNotation, "CD");
  EXPECT_STREQ(SpectrumTable.header.fileName, "/a.spf");
  EXPECT_EQ(SpectrumTable.slotCount, 2);
}

TEST_F(CompoundFileTest, MorePointsThanASlotKeepEveryKthAndWarnOnce) {
  // A 6001-point scan from 800 nm down to 200 nm keeps its whole range at a 0.2 step.
  ASSERT_EQ(ImportBytes(BuildCompoundFile(SpectrumStreams(Ramp(6001), 800, -0.1)), "/d/long.jws"),
            ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  // Indices 0, 2 up to 6000 make (6001 + 1) / 2 = 3001 points, so the last point of the scan
  // survives.
  ASSERT_EQ(s.pointCount, 3001);
  EXPECT_EQ(s.y[1], 2 * 0.25);
  EXPECT_EQ(s.y[3000], 6000 * 0.25);
  EXPECT_NEAR(s.x[3000], 200, 1e-6);
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  const headless::RecordedMessage& m = headless::RecordedMessages()[0];
  EXPECT_EQ(m.caption, "Open");
  EXPECT_EQ(m.icon, MessageIcon::Warning);
  EXPECT_EQ(m.text, "/d/long.jws holds 6001 points;\na spectrum takes at most 5000.\nKept every 2nd of 6001 points.");
}

TEST_F(CompoundFileTest, ThinningStepsAndTheirOrdinals) {
  struct Case {
    long long points;
    int step;
    const char* ordinal;
  } cases[] = {{5000, 1, "1st"}, {5001, 2, "2nd"}, {10001, 3, "3rd"}, {15001, 4, "4th"},
               {55000, 11, "11th"}, {60000, 12, "12th"}, {105000, 21, "21st"}, {110000, 22, "22nd"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    // The step is the smallest that brings the count to 5000 or less: 10001 points need 3, as
    // every 2nd would still leave 5001. The larger counts are there for 11th and 12th against 21st
    // and 22nd.
    EXPECT_EQ(ThinningStep(c.points), c.step);
    EXPECT_LE((c.points + c.step - 1) / c.step, 5000);
    char text[32];
    FormatOrdinal(c.step, text, sizeof text);
    EXPECT_STREQ(text, c.ordinal);
  }
}

TEST_F(CompoundFileTest, StructuralFaultsAreRefused) {
  std::string good = BuildCompoundFile(SpectrumStreams(Ramp(4), 200, 1));
  std::vector<CompoundStream> noParam = SpectrumStreams(Ramp(4), 200, 1);
  // Relies on MeasParam being the last stream in the list.
  noParam.pop_back();
  Bytes badOrder{good};
  badOrder.U16(28, 0xFEFF);
  Bytes difat{good};
  // Offsets 68 and 72 hold the first DIFAT sector and their number. Any such sector is refused,
  // not followed.
  difat.U32(68, 3).U32(72, 1);
  Bytes fatBeyondFile{good};
  // 76 is the first FAT location in the header, here pointing far past the end.
  fatBeyondFile.U32(76, 5000);
  Bytes hugeShift{good};
  hugeShift.U16(30, 40);
  Bytes tooManyFat{good};
  // The header has room for 109 FAT locations, so a count of 110 would need a DIFAT sector.
  tooManyFat.U32(44, 110);
  // DataInfo promises 10 points and Y-Data holds 3 floats.
  Bytes shortYData{BuildCompoundFile({{"DataInfo", DataInfoStream(10, 200, 209, 1)},
                                      {"Y-Data", FloatStream({1, 2, 3})},
                                      {"MeasInfo", "x"},
                                      {"ModuleInfo", "x"},
                                      {"MeasParam", "x"}})};
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no MeasParam", BuildCompoundFile(noParam)}, {"byte order", badOrder.data},
      {"DIFAT sectors", difat.data},                {"FAT sector beyond the file", fatBeyondFile.data},
      {"sector shift", hugeShift.data},             {"more than 109 FAT sectors", tooManyFat.data},
      {"Y-Data shorter than n floats", shortYData.data}, {"header only", good.substr(0, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseDocument(false);
    EXPECT_EQ(ImportBytes(c.bytes), ImportResult::NotMine);
    EXPECT_NE(LastImportRejection(), 0);
    EXPECT_EQ(SpectrumTable.slotCount, 0);
  }
}

TEST_F(CompoundFileTest, LoopingAndOutOfRangeChainsEnd) {
  std::string good = BuildCompoundFile(SpectrumStreams(Ramp(4), 200, 1));
  // Point every FAT entry at itself: each chain loops on its first sector.
  for (uint32_t e = 0; e < 128; ++e) {
    Bytes b{good};
    // The FAT lies in the first sector after the 512-byte header, with 128 entries of four bytes.
    // One entry at a time is bent in an otherwise good file.
    b.U32(512 + 4 * e, e);
    SCOPED_TRACE(e);
    ImportResult r = ImportBytes(b.data);
    // Either answer will do, since some entries belong to no chain that is read. What counts is
    // that the import comes back.
    EXPECT_TRUE(r == ImportResult::Loaded || r == ImportResult::NotMine);
    CloseDocument(false);
  }
  Bytes all{good};
  // Entry 0 leads to 1 and so on, and 127 leads back to 0. No entry points at itself, so a chain
  // repeats only after 128 steps and on the way names sectors the short file does not have.
  for (uint32_t e = 0; e < 128; ++e) all.U32(512 + 4 * e, e == 127 ? 0 : e + 1);  // one ring through the table
  ImportResult r = ImportBytes(all.data);
  EXPECT_TRUE(r == ImportResult::Loaded || r == ImportResult::NotMine);
}

}  // namespace
