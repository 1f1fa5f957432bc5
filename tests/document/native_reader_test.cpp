// Loading native spectrum files, data matrices and outputs: the slots, texts,
// list entries and messages each path produces, the refusals, append mode and
// the preview, and a sweep of truncated files that must never misbehave.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "app/program_state.h"
#include "document/native_reader.h"
#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "files/load_document.h"
#include "platform/limits.h"
#include "platform/spectrum_list.h"
#include "test_support.h"

namespace {

// The last line gets its CR LF too, so a case that must end in the middle of a line appends that
// piece outside this helper, as the cut "[Components]" texts do.
std::string Crlf(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// A reference into the live table, not a copy: after another load or a reset it shows the new
// contents. The index is not checked against slotCount, which lets a test look at a slot just past
// the count to see that it was released.
const SpectrumSlot& Slot(int i) { return SpectrumTable.slots[i]; }


// Every slot in use is consistent with the list and the limits.
void ExpectConsistentTable(bool preview) {
  // These two limits are asserted first because the loop below indexes the table up to slotCount.
  // A failed ASSERT returns from this helper only; the calling test goes on unless it checks for
  // the failure itself.
  ASSERT_GE(SpectrumTable.slotCount, 0);
  ASSERT_LE(SpectrumTable.slotCount, kMaxSlots);
  // A preview adds no list entries, so the list can be compared with the table only after a normal
  // load.
  if (!preview) {
    EXPECT_EQ(ListEntryCount(), SpectrumTable.slotCount);
  }
  for (int i = 0; i < SpectrumTable.slotCount; ++i) {
    const SpectrumSlot& s = Slot(i);
    EXPECT_NE(s.kind, SlotKind::Empty) << i;
    EXPECT_GE(s.pointCount, 0) << i;
    EXPECT_LE(s.pointCount, kMaxPoints) << i;
    // A slot may be in use without points, such as the summary of a file that has just been
    // loaded, so the arrays are required only when there is something in them.
    if (s.pointCount > 0) {
      EXPECT_TRUE(s.x && s.y) << i;
    }
    if (!preview) {
      EXPECT_EQ(ListEntryText(i), s.label) << i;
    }
  }
}

using NativeReaderTest = VelmoraTest;

TEST_F(NativeReaderTest, SpectrumFileWithDataOnly) {
  std::string path = TestDataPath("document/data_only.spf");
  ASSERT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  EXPECT_STREQ(Slot(0).label, "Summarized spectrum.");
  EXPECT_STREQ(Slot(0).name, "Summarized spectrum.");
  EXPECT_EQ(Slot(0).shown, 1);
  EXPECT_EQ(Slot(0).pointCount, 0);
  EXPECT_EQ(Slot(0).maxY, -kLargestDouble);  // empty range after the load

  const SpectrumSlot& s = Slot(1);
  EXPECT_EQ(s.kind, SlotKind::Spectrum);
  EXPECT_STREQ(s.label, "Spectrum: lysozyme run, Intensity: 1.000000.");
  EXPECT_STREQ(s.name, "lysozyme run");
  EXPECT_STREQ(s.columnTitle, "lysozyme run");
  EXPECT_EQ(s.multiplier, 1);
  ASSERT_EQ(s.pointCount, 3);
  EXPECT_EQ(s.x[2], 192);
  EXPECT_EQ(s.y[2], -5e-4);
  EXPECT_EQ(s.minX, 190);
  EXPECT_EQ(s.maxX, 192);
  // With intensity 1 the extremes equal those of the raw ordinates, here 2.5 and the -5e-4 of the
  // last point.
  EXPECT_EQ(s.maxY, 2.5);
  EXPECT_EQ(s.minY, -5e-4);

  const DocumentHeader& h = SpectrumTable.header;
  EXPECT_EQ(std::string(h.fileName), path);
  EXPECT_STREQ(h.owner, "Lab 3");
  EXPECT_STREQ(h.dataNotation, "Delta epsilon");
  EXPECT_STREQ(h.substance, "Lysozyme");
  EXPECT_STREQ(h.concentration, "0.2 mg/ml");
  EXPECT_STREQ(h.cellLength, "0.1 cm");  // written as "Cell lenght"
  EXPECT_STREQ(h.solvent, "");           // absent keys leave the field empty
  EXPECT_STREQ(h.annotation, "");
  ExpectConsistentTable(false);
  EXPECT_EQ(Messages(), "");
}

TEST_F(NativeReaderTest, SpectrumFileWithComponents) {
  std::string path = TestDataPath("document/components.spf");
  ASSERT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
  // Summary, Gaussians 1 and 3 (2 is invalid, 5 lies beyond the gap), two inline
  // spectra; the [Data] block is not read because components were.
  ASSERT_EQ(SpectrumTable.slotCount, 5);
  ExpectConsistentTable(false);
  // Gaussian 5, left out by the gap, and the inline spectrum whose block is absent
  // are announced: the file was cut or edited.
  EXPECT_EQ(Messages(), "Open: 2. Gaussian component is invalid \nin file " + path + ".|Open: File " + path +
                            " is damaged:\nthe entry Gaussian5 of [Components] cannot be read,\nand was not loaded.|"
                            "Open: File " + path +
                            " is damaged:\nthe block [absent block] is cut short or holds something\n"
                            "that is not a number, and was not loaded.|");
  // The first message is the one about Gaussian 2. An entry with unusable numbers is a warning and
  // the load goes on, whereas the refusals tested further down carry the error icon.
  EXPECT_EQ(headless::RecordedMessages()[0].icon, MessageIcon::Warning);

  const SpectrumSlot& g1 = Slot(1);
  EXPECT_EQ(g1.kind, SlotKind::Gaussian);
  EXPECT_STREQ(g1.label, "Gaussian peak at: 220.0 nm , Intensity: -1.50, Half width: 10.00");
  EXPECT_STREQ(g1.columnTitle, g1.label);
  EXPECT_STREQ(g1.name, "");
  EXPECT_EQ(g1.peakPosition, 220);
  EXPECT_EQ(g1.multiplier, -1.5);
  EXPECT_EQ(g1.halfWidth, 10);
  EXPECT_EQ(g1.pointCount, 151);
  // The curve is stored with a peak of 1, and the intensity -1.5 stays in multiplier. Code that
  // needs the real height has to multiply the two.
  EXPECT_EQ(g1.y[70], 1);
  EXPECT_EQ(g1.maxY, 0);  // negative intensity: the curve's extremes are swapped, not recomputed
  EXPECT_EQ(g1.minY, 1);
  EXPECT_STREQ(Slot(2).label, "Gaussian peak at: 195.0 nm , Intensity: 3.00, Half width: 8.00");

  const SpectrumSlot& helix = Slot(3);
  EXPECT_EQ(helix.kind, SlotKind::Spectrum);
  EXPECT_STREQ(helix.label, "Spectrum: helix ref, Intensity: 2.000000.");
  EXPECT_STREQ(helix.name, "helix ref");
  EXPECT_STREQ(helix.columnTitle, "helix ref");
  EXPECT_EQ(helix.multiplier, 2);
  ASSERT_EQ(helix.pointCount, 3);
  EXPECT_EQ(helix.y[1], 3);  // stored as read
  // The stored 3 times the intensity 2 gives 6, and the minimum -4 belongs to a stored -2. The
  // ordinates themselves are left unscaled, so applying the multiplier to these extremes again
  // would count it twice.
  EXPECT_EQ(helix.maxY, 6);  // extremes of the multiplied ordinates
  EXPECT_EQ(helix.minY, -4);

  // Intensity 0 survives the load, so that saving and loading keep it.
  const SpectrumSlot& coil = Slot(4);
  EXPECT_STREQ(coil.label, "Spectrum: coil, Intensity: 0.000000.");
  EXPECT_EQ(coil.multiplier, 0);
  EXPECT_EQ(coil.pointCount, 2);
}

TEST_F(NativeReaderTest, IdentificationAndHeaderLookups) {
  // An identifier that is present but unfamiliar or empty loads with kind None, while a missing
  // one, or the word Unknown, is refused. A lower case identifier still gives a spectrum document,
  // whose one slot is the summary. The binary case passes its length of 8 explicitly, because a
  // string built from the literal alone would end at the leading zero byte.
  struct Case {
    const char* name;
    std::string text;
    ImportResult result;
    DocumentKind kind;
    int slots;
    const char* notation;
    const char* message;  // after "Open: ", with PATH for the path
  } cases[] = {
      {"lower case identifier", Crlf({"[parameters]", "identifier = spectrum", "[components]"}), ImportResult::Loaded,
       DocumentKind::Spectrum, 1, "Unknown", ""},
      {"other identifier reads its data", Crlf({"[Parameters]", "Identifier=Library", "Data notation=mdeg",
                                                "[Components]", "Data=1 1", "[Data]", "t", "190 1"}),
       ImportResult::Loaded, DocumentKind::None, 1, "mdeg", ""},
      {"empty identifier is not unknown", Crlf({"[Parameters]", "Identifier=", "[Components]"}), ImportResult::Loaded,
       DocumentKind::None, 0, "Unknown", ""},
      {"no parameters section", Crlf({"[Components]", "Data=1 1", "[Data]", "t", "190 1"}), ImportResult::Refused,
       DocumentKind::None, 0, "", "Can't identify file type\nof file PATH.\nLoading aborted."},
      {"no identifier key", Crlf({"[Parameters]", "Owner=me"}), ImportResult::Refused, DocumentKind::None, 0, "",
       "Can't identify file type\nof file PATH.\nLoading aborted."},
      {"identifier Unknown", Crlf({"[Parameters]", "Identifier=Unknown"}), ImportResult::Refused, DocumentKind::None,
       0, "", "Can't identify file type\nof file PATH.\nLoading aborted."},
      {"empty file", "", ImportResult::Refused, DocumentKind::None, 0, "", "File PATH is empty.\nLoading aborted."},
      {"blanks only", " \r\n\t\r\n", ImportResult::Refused, DocumentKind::None, 0, "",
       "File PATH is empty.\nLoading aborted."},
      {"cut in the first line", "[Param", ImportResult::Refused, DocumentKind::None, 0, "",
       "File PATH is cut short:\nit ends within its first lines.\nLoading aborted."},
      {"cut before the identifier", "[Parameters]\r\nIdent", ImportResult::Refused, DocumentKind::None, 0, "",
       "File PATH is cut short:\nit ends within its first lines.\nLoading aborted."},
      {"binary garbage", std::string("\0\xff[\x01\r\n]=", 8), ImportResult::Refused, DocumentKind::None, 0, "",
       "Can't identify file type\nof file PATH.\nLoading aborted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loading adds to the document that is open, so without this reset the slots of one case would
    // be counted in the next. The recorded messages are cleared by a call of their own.
    ResetProgramState();
    headless::ResetMessages();
    std::string path = WriteFile("case.spf", c.text);
    EXPECT_EQ(LoadDocumentFile(path.c_str(), false), c.result);
    EXPECT_EQ(SpectrumTable.documentKind, c.kind);
    EXPECT_EQ(SpectrumTable.slotCount, c.slots);
    EXPECT_STREQ(SpectrumTable.header.dataNotation, c.notation);
    std::string expected = c.message;
    if (!expected.empty()) {
      // Each non-empty message in the table must contain PATH: without it find returns npos and
      // replace throws. The file name is put in here because the temporary directory differs from
      // run to run.
      expected = "Open: " + expected.replace(expected.find("PATH"), 4, path) + "|";
      ASSERT_EQ(headless::RecordedMessages().size(), 1u);
      EXPECT_EQ(headless::RecordedMessages()[0].icon, MessageIcon::Error);
    }
    EXPECT_EQ(Messages(), expected);
    ExpectConsistentTable(false);
  }
}

TEST_F(NativeReaderTest, UnreadableFilesAreRefusedWithTheirMessage) {
  std::string missing = TempDir() + "/missing.dat";
  EXPECT_EQ(LoadDocumentFile(missing.c_str(), false), ImportResult::Refused);
  EXPECT_EQ(Messages(), "Open: Can't open file: " + missing + ".|");
  headless::ResetMessages();
  // The same missing file opened as a preview gives the same result but no message, so a caller of
  // a preview has to go by the return value.
  EXPECT_EQ(LoadDocumentFile(missing.c_str(), true), ImportResult::Refused);
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(SpectrumTable.slotCount, 0);
}

TEST_F(NativeReaderTest, MalformedBlocksAreDroppedWhole) {
  // A single bad token or a missing row loses the whole block, including the good rows before it:
  // with "2 2,5" the row "1 1" is dropped as well. Line ends do not matter, so "t 1 1 2", "2", "3
  // 3" reads as the title t and the points (1,1), (2,2), (3,3). A number is read as far as it
  // makes sense: 1.5.3 gives 1.5 and 1e gives 1.
  struct Case {
    const char* name;
    const char* data;  // the Data line's value
    const char* block;
    int slots;  // besides the summary
    int points;
    double firstY, lastY;
  } cases[] = {
      {"fewer rows than declared", "1 4", "t\r\n1 1\r\n2 2\r\n3 3\r\n", 0, 0, 0, 0},
      {"letter in an ordinate", "1 2", "t\r\n1 1\r\n2 x\r\n", 0, 0, 0, 0},
      {"decimal comma", "1 2", "t\r\n1 1\r\n2 2,5\r\n", 0, 0, 0, 0},
      {"missing ordinate of a second column", "2 1", "a b\r\n1 1\r\n", 0, 0, 0, 0},
      {"numbers in free layout", "1 3", "t 1 1 2\r\n2\r\n3 3", 1, 3, 1, 3},
      {"valid prefixes of odd numbers", "1 2", "t\r\n1 1.5.3\r\n2 1e\r\n", 1, 2, 1.5, 1},
      {"absent block adds nothing", "1 2", nullptr, 0, 0, 0, 0},
      {"zero rows gives an empty column", "1 0", "t\r\n", 1, 0, 0, 0},
      {"negative rows gives an empty column", "1 -3", "t\r\n", 1, 0, 0, 0},
      {"one integer only", "1", "t\r\n1 1\r\n", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    std::string text = Crlf({"[Parameters]", "Identifier=Spectrum", "[Components]"}) + "Data=" + c.data + "\r\n";
    // A null block leaves out the [Data] heading as well, which makes the section absent rather
    // than empty.
    if (c.block) text += std::string("[Data]\r\n") + c.block;
    std::string path = WriteFile("block.spf", text);
    EXPECT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
    // The 1 is the summary slot that a spectrum document starts with, so the column under test is
    // Slot(1).
    ASSERT_EQ(SpectrumTable.slotCount, 1 + c.slots);
    ExpectConsistentTable(false);
    // A dropped block leaves its slot released.
    EXPECT_EQ(Slot(1).kind, c.slots ? SlotKind::Spectrum : SlotKind::Empty);
    if (c.slots) {
      EXPECT_EQ(Slot(1).pointCount, c.points);
    }
    // The cases with zero or negative rows have a slot but no points; without this guard the
    // second check would read index -1.
    if (c.points) {
      EXPECT_EQ(Slot(1).y[0], c.firstY);
      EXPECT_EQ(Slot(1).y[c.points - 1], c.lastY);
    }
    // A block that was there but had to be dropped is announced once; the load
    // does not mark the document changed.
    // An absent block that the components describe with rows is announced too,
    // and so is a block that no readable Data entry describes.
    bool dropped = c.slots == 0 && (c.block || std::string(c.data).find(' ') != std::string::npos);
    EXPECT_EQ(Messages(), dropped ? "Open: File " + path +
                                        " is damaged:\nthe block [Data] is cut short or holds something\n"
                                        "that is not a number, and was not loaded.|"
                                  : "");
    EXPECT_FALSE(SpectrumTable.modified);
    headless::ResetMessages();
  }
}

// Everything a load leaves behind, to the bit: messages, slots, points.
std::string TableSnapshot() {
  // The coordinates go in as raw bytes, so two loads that differ in the last bit of one number
  // give different strings, which a printed value could hide. The byte count comes from
  // pointCount, so stale values beyond it do not disturb the comparison.
  std::string all = Messages() + "|" + std::to_string(SpectrumTable.slotCount);
  for (int i = 0; i < SpectrumTable.slotCount; ++i) {
    const SpectrumSlot& s = Slot(i);
    all += "|" + std::to_string(static_cast<int>(s.kind)) + " " + s.label + " " + std::to_string(s.pointCount) + " ";
    if (s.x && s.y && s.pointCount > 0) {
      all.append(reinterpret_cast<const char*>(s.x), sizeof(double) * static_cast<size_t>(s.pointCount));
      all.append(reinterpret_cast<const char*>(s.y), sizeof(double) * static_cast<size_t>(s.pointCount));
    }
  }
  return all;
}

// A large block is read on two threads from a line start on: whatever the layout
// of the rows, where a bad token sits and what follows the block, the table and
// the messages are those of reading it in one pass.
TEST_F(NativeReaderTest, BlocksReadOnTwoThreadsGiveTheSameTable) {
  // The title line names three columns, so a row is four numbers: the abscissa and three
  // ordinates. The data argument is the declared column and row count, which some cases set apart
  // from the rows really present.
  auto matrix = [](const char* data, const std::string& rows) {
    return Crlf({"[Parameters]", "Identifier=Data", "Data notation=CD", "[Components]"}) + "Data=" + data +
           "\r\n[Data]\r\n a b c\r\n" + rows;
  };
  std::string plain, lf, free, badLate, badEarly, quoted;
  for (int r = 0; r < 40; ++r) {
    char row[128];
    // Row 1 becomes "259.5 0.37 -0.333333 1e-1". The mix of signs, fractions and exponents gives
    // tokens of varying length, so the rows do not start at regular distances in the text.
    snprintf(row, sizeof row, "%d.5 %g -%g 1e-%d", 260 - r, r * 0.37, r / 3.0, r % 300);
    plain += std::string(row) + "\r\n";
    lf += std::string(row) + "\n";
    // The separators take turns: a blank puts the next row on the same line, two line feeds leave
    // an empty line, and a CR LF with two blanks indents the next row. A line start is therefore
    // not always the start of the next row in sequence.
    free += std::string(row) + (r % 3 == 0 ? " " : r % 3 == 1 ? "\n\n" : "\r\n  ");
    // Of the 40 rows, the bad token is in row 31 here and in row 3 below, so that one lies in the
    // later part of the block and the other in the earlier part.
    badLate += std::string(r == 31 ? "1 2 x 4" : row) + "\r\n";
    badEarly += std::string(r == 3 ? "1 2 x 4" : row) + "\r\n";
    // In every fourth row the second token is "2 3" in quotes, a blank inside a single token.
    // Splitting at blanks alone would count five tokens there instead of four.
    quoted += std::string(r % 4 ? row : "\"1\" \"2 3\" 4 5") + "\r\n";
  }
  // The last case keeps 400 characters of rows and then has 4000 blanks before the next line end,
  // so a search for a line start from the middle of the block finds none before the rows are over.
  // In "numbers after the block" the heading [More] has to end the count of surplus rows.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"rows on lines", matrix("3 40", plain)},
      {"line feeds only", matrix("3 40", lf)},
      {"rows across and within lines", matrix("3 40", free)},
      {"a bad token late", matrix("3 40", badLate)},
      {"a bad token early", matrix("3 40", badEarly)},
      {"quoted tokens", matrix("3 40", quoted)},
      {"fewer rows than declared", matrix("3 45", plain)},
      {"numbers after the block", matrix("3 20", plain + "[More]\r\n1 2 3\r\n")},
      {"no line end after the middle", matrix("3 40", plain.substr(0, 400) + std::string(4000, ' ') + "\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = WriteFile("two.dat", c.text);
    std::string snapshots[2];
    for (long long threshold : {LLONG_MAX, 1LL}) {
      ResetProgramState();
      // The first pass sets a threshold no block reaches and so reads in one go; the second sets
      // 1, which sends these blocks to two threads. The flag threshold == 1 picks the slot of
      // snapshots, so index 0 is the single pass and index 1 the threaded one.
      ParallelBlockNumbers = threshold;
      EXPECT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
      snapshots[threshold == 1] = TableSnapshot() + Messages();
      headless::ResetMessages();
    }
    // The threshold is a global. The loop above uses EXPECT, which does not return, so a failed
    // check still reaches this line; an ASSERT in there could leave the value 1 behind for the
    // code that runs next.
    ParallelBlockNumbers = kDefaultParallelBlockNumbers;
    EXPECT_EQ(snapshots[0], snapshots[1]);
    // The rows beyond the count are found where the second thread read on.
    if (strcmp(c.name, "numbers after the block") == 0) {
      EXPECT_NE(snapshots[1].find("the block [Data] states 20 rows but holds 40."), std::string::npos);
    }
  }
}

TEST_F(NativeReaderTest, SeveralDamagedBlocksGiveOneWarningAndAPreviewNone) {
  // Block [a] declares 3 rows and holds 2, and [b] has a letter for an ordinate. Both names go
  // into one message, and [c] after them is still loaded.
  std::string text = Crlf({"[Parameters]", "Identifier=Spectrum", "[Components]", "Inline1=a 3 1",
                           "Inline2=b 2 1", "Inline3=c 1 1", "[a]", "1 1", "2 2", "[b]", "1 x", "[c]", "5 5"});
  std::string path = WriteFile("cut.spf", text);
  ASSERT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.slotCount, 2);  // the summary and [c]
  EXPECT_EQ(Messages(), "Open: File " + path +
                            " is damaged:\nthe blocks [a], [b] are cut short or hold something\n"
                            "that is not a number, and were not loaded.|");
  ResetProgramState();
  headless::ResetMessages();
  EXPECT_EQ(LoadDocumentFile(path.c_str(), true), ImportResult::Loaded);
  EXPECT_EQ(Messages(), "");
}

// What [Components] states and the file does not deliver is told; a file that
// holds nothing, and says so, still loads without a word.
TEST_F(NativeReaderTest, EntriesTheFileDoesNotDeliverAreTold) {
  // Openings shared by many of the expected messages. The file name between "File" and "is" is
  // added in the loop.
  const std::string entry = "is damaged:\nthe entry ";
  const std::string cut = "is damaged:\nthe block [Components] is cut short";
  // A count that runs into a letter is treated by kind of entry: "1x" in an inline entry loads
  // nothing, while "2x" for an output curve or a matrix loads the 2 points of its leading number,
  // even though 3 rows follow. In "rows end where the count says" the word notes ends the run of
  // numbers, so the 3 3 after it is not reported as a surplus row.
  struct Case {
    const char* name;
    std::string text;
    // Sums the points of every slot, columns counted separately: "Data=2 2" gives 2 columns of 2
    // rows, so 4. The 151 of the damaged Gaussian key is the curve of Gaussian1, which is still
    // loaded.
    long long points;      // over every slot
    std::string expected;  // in the one message after "File PATH ", or empty for none
  } cases[] = {
      {"spectrum file cut before its components", "[Parameters]\r\nIdentifier=Spectrum\r\nOwn", 0, cut},
      {"spectrum file cut after the heading", Crlf({"[Parameters]", "Identifier=Spectrum"}) + "[Components]", 0, cut},
      {"spectrum file cut between CR and LF", Crlf({"[Parameters]", "Identifier=Spectrum"}) + "[Components]\r", 0,
       cut},
      {"spectrum file without components", Crlf({"[Parameters]", "Identifier=Spectrum", "[Components]"}), 0, ""},
      {"damaged Gaussian key", Crlf({"[Parameters]", "Identifier=Spectrum", "[Components]", "Gaussian1=200 1 5",
                                     "Gaussien2=220 1 5"}),
       151, entry + "Gaussien2 of [Components] cannot be read,\nand was not loaded."},
      {"inline entry without its count", Crlf({"[Parameters]", "Identifier=Spectrum", "[Components]", "Inline1=\"a\"",
                                               "[a]", "1 1"}),
       0, entry + "Inline1 of [Components] cannot be read,\nand was not loaded."},
      {"inline count run into a letter", Crlf({"[Parameters]", "Identifier=Spectrum", "[Components]",
                                               "Inline1=\"a\" 1x 1", "[a]", "1 1", "2 2"}),
       0, entry + "Inline1 of [Components] cannot be read,\nand was not loaded."},
      {"inline block shorter than its count", Crlf({"[Parameters]", "Identifier=Spectrum", "[Components]",
                                                    "Inline1=a 3 1", "[a]", "1 1", "2 2"}),
       0, "is damaged:\nthe block [a] is cut short"},
      {"output curve count run into a letter", Crlf({"[Parameters]", "Identifier=Output", "[Components]", "Text1=c",
                                                     "Textdata1=c 2x", "[c]", "1 1", "2 2", "3 3"}),
       2, entry + "Textdata1 of [Components] cannot be read,\nand was not loaded."},
      {"output entry that lost its curve line", Crlf({"[Parameters]", "Identifier=Output", "[Components]", "Text1=c",
                                                      "Text2=d", "Textdata2=d 1", "[d]", "1 1"}),
       1, entry + "Text1 of [Components] cannot be read,\nand was not loaded."},
      {"output entries after a gap", Crlf({"[Parameters]", "Identifier=Output", "[Components]", "Text1=c",
                                           "Textdata1=c 1", "Text3=d", "Textdata3=d 1", "[c]", "1 1", "[d]", "1 1"}),
       1, "is damaged:\nthe entries Text3, Textdata3 of [Components] cannot be read,\nand were not loaded."},
      {"output cut before its components", Crlf({"[Parameters]", "Identifier=Output"}), 0, cut},
      {"keys a job adds to an output are its own", Crlf({"[Parameters]", "Identifier=Output", "[Components]",
                                                         "Text1=c", "Textdata1=c 1", "Summary=1 2", "[c]", "1 1"}),
       1, ""},
      // A count damaged into a smaller number: the rows after it are told.
      {"matrix row count made smaller", Crlf({"[Parameters]", "Identifier=Data", "[Components]", "Data=2 2", "[Data]",
                                              "t u", "1 1 1", "2 2 2", "3 3 3", "4 4 4", "", "[HT]"}),
       4, "is damaged:\nthe block [Data] states 2 rows but holds 4.\nOnly the stated rows were loaded."},
      {"inline count made smaller", Crlf({"[Parameters]", "Identifier=Spectrum", "[Components]", "Inline1=a 1 1",
                                          "[a]", "1 1", "2 2", "[b]", "3 3"}),
       1, "is damaged:\nthe block [a] states 1 row but holds 2.\nOnly the stated rows were loaded."},
      {"rows end where the count says", Crlf({"[Parameters]", "Identifier=Data", "[Components]", "Data=1 2",
                                              "[Data]", "t", "1 1", "2 2", "notes 3 3", "4 4"}),
       2, ""},
      {"spectrum file cut just before its components", Crlf({"[Parameters]", "Identifier=Spectrum", "Owner=me"}), 0,
       "holds no spectra:\nit has no [Components] section and may be cut short."},
      {"matrix row count run into a letter", Crlf({"[Parameters]", "Identifier=Data", "[Components]", "Data=1 2x",
                                                   "[Data]", "t", "1 1", "2 2", "3 3"}),
       2, entry + "Data of [Components] cannot be read,\nand was not loaded."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    headless::ResetMessages();
    std::string path = WriteFile("entries.spf", c.text);
    EXPECT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
    long long points = 0;
    for (int i = 0; i < SpectrumTable.slotCount; ++i) points += Slot(i).pointCount;
    EXPECT_EQ(points, c.points);
    if (c.expected.empty()) {
      EXPECT_EQ(Messages(), "");
    } else {
      ASSERT_EQ(headless::RecordedMessages().size(), 1u) << Messages();
      // rfind with position 0 can match only at the very start, so this is a test for a prefix.
      // The expected texts may stop early and leave the rest of a long message unchecked.
      EXPECT_EQ(Messages().rfind("Open: File " + path + " " + c.expected, 0), 0u) << Messages();
    }
    ExpectConsistentTable(false);
  }
}

// Storage and checking have different ends: points past kMaxPoints are not kept, but they are
// still parsed. A letter in the very last row, well beyond the stored ones, therefore drops the
// whole matrix.
TEST_F(NativeReaderTest, LongBlocksKeepTheirFirstPointsAndAreStillChecked) {
  for (bool badTail : {false, true}) {
    SCOPED_TRACE(badTail);
    ResetProgramState();
    const int rows = kMaxPoints + 7;
    std::string text = Crlf({"[Parameters]", "Identifier=Data", "[Components]"}) + "Data=2 " +
                       std::to_string(rows) + "\r\n[Data]\r\n a b\r\n";
    for (int r = 0; r < rows; ++r) {
      bool bad = badTail && r == rows - 1;
      text += std::to_string(r) + " " + std::to_string(r * 2) + (bad ? " oops\r\n" : " 1\r\n");
    }
    std::string path = WriteFile("long.dat", text);
    EXPECT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
    if (badTail) {
      // A data matrix has no summary slot, so dropping the block leaves the table empty.
      EXPECT_EQ(SpectrumTable.slotCount, 0);
      continue;
    }
    ASSERT_EQ(SpectrumTable.slotCount, 2);
    EXPECT_EQ(Slot(0).pointCount, kMaxPoints);
    EXPECT_EQ(Slot(0).x[kMaxPoints - 1], kMaxPoints - 1);
    // The ordinate is twice the row number, so the 7 rows left out would have raised the maximum.
    // The value expected here shows that the extremes cover the stored points only.
    EXPECT_EQ(Slot(0).maxY, 2.0 * (kMaxPoints - 1));
    EXPECT_EQ(Slot(1).pointCount, kMaxPoints);
  }
}

TEST_F(NativeReaderTest, DataMatrixAddsColumnsToAnOpenMatrix) {
  std::string first = WriteFile("two.dat", Crlf({"[Parameters]", "Identifier=Data", "Owner=First owner",
                                                 "Data notation=mdeg", "[Components]", "Data=2 1", "[Data]",
                                                 "          \"x one\" \"x two\" ", "190 1 2"}));
  ASSERT_EQ(LoadDocumentFile(first.c_str(), false), ImportResult::Loaded);
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  std::string second = TestDataPath("document/matrix3.dat");
  ASSERT_EQ(LoadDocumentFile(second.c_str(), false), ImportResult::Loaded);
  // The two open columns stay in place and the three new ones follow, 2 + 3 = 5, so the columns of
  // the second file are Slot(2) to Slot(4).
  ASSERT_EQ(SpectrumTable.slotCount, 5);
  ExpectConsistentTable(false);
  const char* titles[] = {"alpha helix", "beta sheet", "random coil"};
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    const SpectrumSlot& s = Slot(2 + c);
    EXPECT_STREQ(s.columnTitle, titles[c]);
    EXPECT_EQ(std::string(s.label), std::string("Spectrum: ") + titles[c] + ", Intensity: 1.000000.");
    EXPECT_EQ(s.pointCount, 2);
    EXPECT_EQ(s.x[1], 191);
  }
  EXPECT_EQ(Slot(4).y[1], -2);
  // The open document keeps its own header and kind.
  EXPECT_EQ(std::string(SpectrumTable.header.fileName), first);
  EXPECT_STREQ(SpectrumTable.header.owner, "First owner");
  EXPECT_STREQ(SpectrumTable.header.dataNotation, "mdeg");
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);

  // A spectrum file taken into a data matrix contributes its [Data] column only.
  ASSERT_EQ(LoadDocumentFile(TestDataPath("document/components.spf").c_str(), false), ImportResult::Loaded);
  // Opened on its own, this file gives five slots and three messages. Into a matrix it adds one
  // column and its damaged components are not mentioned, as the empty message text at the end
  // confirms for the three loads together.
  ASSERT_EQ(SpectrumTable.slotCount, 6);
  EXPECT_STREQ(Slot(5).name, "components");
  EXPECT_EQ(Slot(5).pointCount, 2);
  EXPECT_EQ(Messages(), "");
}

TEST_F(NativeReaderTest, OutputFileEntries) {
  ASSERT_EQ(LoadDocumentFile(TestDataPath("document/output.out").c_str(), false), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Output);
  ExpectConsistentTable(false);
  // The last two rows show how an output differs from a matrix: an entry whose block is absent or
  // malformed keeps its slot, label and kind, with 0 points, where a bad [Data] block of a matrix
  // would leave no slot.
  struct Expected {
    SlotKind kind;
    const char* label;
    const char* name;
    int shown;
    int points;
  } expected[] = {
      {SlotKind::Spectrum, "Calculated fit a", "fit a", 1, 2},  // the [Data] block
      {SlotKind::OutputCurve, "Calculated pure spectrum: Comp.1", "Component1", 1, 3},
      {SlotKind::OutputText, "Iteration trace", "Trace", 0, 0},
      {SlotKind::OutputCurve, "Original spectrum: s1", "Notes", 0, 3},
      {SlotKind::OutputCurve, "Calculated spectrum: s1", "", 0, 0},                    // absent block
      {SlotKind::OutputCurve, "Calculated spectrum component broken", "", 1, 0},       // malformed block
  };
  // The count is asserted before the loop, which reads six slots whatever the load produced.
  ASSERT_EQ(SpectrumTable.slotCount, 6);  // Text6 has neither link nor curve; Text7 is absent
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const SpectrumSlot& s = Slot(i);
    EXPECT_EQ(s.kind, expected[i].kind);
    EXPECT_STREQ(s.label, expected[i].label);
    EXPECT_STREQ(s.columnTitle, expected[i].label);
    EXPECT_STREQ(s.name, expected[i].name);
    EXPECT_EQ(s.shown, expected[i].shown);
    EXPECT_EQ(s.pointCount, expected[i].points);
  }
  EXPECT_EQ(Slot(1).y[2], 3);
  EXPECT_EQ(Slot(3).minY, -3);
  EXPECT_STREQ(SpectrumTable.header.owner, "Lab 3");
}

TEST_F(NativeReaderTest, PreviewReadsQuietlyIntoTheLastSlot) {
  // Output: at most three Text entries, no list entries.
  ASSERT_EQ(LoadDocumentFile(TestDataPath("document/output.out").c_str(), true), ImportResult::Loaded);
  // The same file gives six slots in a normal load. Here it stops after one data column and three
  // Text entries, 1 + 3 = 4.
  EXPECT_EQ(SpectrumTable.slotCount, 4);  // [Data] column and Text1..Text3
  EXPECT_EQ(ListEntryCount(), 0);
  ExpectConsistentTable(true);

  // Spectrum file: no summary, no components, and its [Data] block is read.
  ResetProgramState();
  ASSERT_EQ(LoadDocumentFile(TestDataPath("document/components.spf").c_str(), true), ImportResult::Loaded);
  // A preview turns the choice around: a normal load of this file takes the components and passes
  // over [Data], while here the only slot is the [Data] column.
  ASSERT_EQ(SpectrumTable.slotCount, 1);
  EXPECT_STREQ(Slot(0).name, "components");
  EXPECT_EQ(Messages(), "");

  // Into the last slot of an open matrix: one column only, nothing beyond the table.
  ResetProgramState();
  SpectrumTable.documentKind = DocumentKind::Data;
  // Only the count is raised, which leaves one free slot; the slots below it hold nothing.
  // ExpectConsistentTable is not called in this part because it would fail on those empty slots.
  SpectrumTable.slotCount = kMaxSlots - 1;
  ASSERT_EQ(LoadDocumentFile(TestDataPath("document/matrix3.dat").c_str(), true), ImportResult::Loaded);
  // The file has three columns and only the first is taken, so the count stops exactly at the
  // table size and Slot(kMaxSlots - 1) is the one to look at.
  EXPECT_EQ(SpectrumTable.slotCount, kMaxSlots);
  const SpectrumSlot& last = Slot(kMaxSlots - 1);
  EXPECT_STREQ(last.name, "alpha helix");
  ASSERT_EQ(last.pointCount, 2);
  EXPECT_EQ(last.y[1], 11);

  // A refused file shows nothing in a preview.
  ResetProgramState();
  std::string bad = WriteFile("bad.spf", "no-sections");  // no blank: not a column file
  EXPECT_EQ(LoadDocumentFile(bad.c_str(), true), ImportResult::Refused);
  EXPECT_EQ(Messages(), "");
}

TEST_F(NativeReaderTest, ReadingStopsAtTheEndOfTheTable) {
  // A spectrum document whose table is nearly full: the Gaussians that fit are read.
  SpectrumTable.documentKind = DocumentKind::Spectrum;
  // Two slots are left for three Gaussians and an inline spectrum. Gaussian1 and Gaussian2 take
  // them, which puts the peak at 210 in the last one. It also shows that a spectrum document
  // already open gets no second summary, since that would have pushed Gaussian2 out.
  SpectrumTable.slotCount = kMaxSlots - 2;
  std::string path = WriteFile("many.spf", Crlf({"[Parameters]", "Identifier=Spectrum", "[Components]",
                                                 "Gaussian1=200 1 5", "Gaussian2=210 1 5", "Gaussian3=220 1 5",
                                                 "Inline1=a 1 1", "[a]", "190 1"}));
  EXPECT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.slotCount, kMaxSlots);
  EXPECT_EQ(Slot(kMaxSlots - 1).peakPosition, 210);
}

TEST_F(NativeReaderTest, AppendDataRows) {
  std::string matrix = WriteFile("m.dat", Crlf({"[Parameters]", "Identifier=Data", "[Components]", "Data=2 2",
                                                "[Data]", "          \"a\" \"b\" ", "190 1 10", "191 2 20"}));
  // Appending is more lenient than loading. With "193 4 x" in the second of three rows, the row
  // before it stays and the load succeeds without a message, giving 2 + 1 = 3 points. The broken
  // row reaches neither column, although its first ordinate was readable, so the columns stay
  // equally long.
  struct Case {
    const char* name;
    std::string text;
    ImportResult result;
    int points;  // per column afterwards
    const char* message;
  } cases[] = {
      {"rows appended", Crlf({"[Parameters]", "Identifier=data", "[Components]", "Data=2 2", "[Data]",
                              "          \"a b\" \"c\" ", "192 3 30", "193 4 40"}),
       ImportResult::Loaded, 4, ""},
      {"a malformed number keeps the rows before it",
       Crlf({"[Parameters]", "Identifier=Data", "[Components]", "Data=2 3", "[Data]", "\"a\" \"b\"", "192 3 30",
             "193 4 x", "194 5 50"}),
       ImportResult::Loaded, 3, ""},
      {"no Data key appends nothing", Crlf({"[Parameters]", "Identifier=Data"}), ImportResult::Loaded, 2, ""},
      {"different column count", Crlf({"[Parameters]", "Identifier=Data", "[Components]", "Data=3 1", "[Data]",
                                       "a b c", "192 1 2 3"}),
       ImportResult::Refused, 2,
       "Number of data columns in PATH differs from \nthe loaded data file.\nLoading aborted."},
      {"not a data matrix", Crlf({"[Parameters]", "Identifier=Spectrum", "[Components]", "Data=2 1"}),
       ImportResult::Refused, 2, "Invalid file type\nof file PATH.\nLoading aborted."},
      {"unidentified", Crlf({"[Components]", "Data=2 1"}), ImportResult::Refused, 2,
       "Can't identify file type\nof file PATH.\nLoading aborted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    ASSERT_EQ(LoadDocumentFile(matrix.c_str(), false), ImportResult::Loaded);
    headless::ResetMessages();
    // Switched on only after the base matrix is open, so that the load above is a normal one and
    // just the next file is appended.
    SpectrumTable.appendMode = 1;
    std::string path = WriteFile("append.dat", c.text);
    EXPECT_EQ(LoadDocumentFile(path.c_str(), false), c.result);
    // Cleared before the ASSERT below, which leaves the test when it fails and would skip a later
    // reset of the flag.
    SpectrumTable.appendMode = 0;
    ASSERT_EQ(SpectrumTable.slotCount, 2);  // appending never adds slots
    // A refused append leaves both columns at their 2 points: the file type and the column count
    // are settled before a row is added.
    EXPECT_EQ(Slot(0).pointCount, c.points);
    EXPECT_EQ(Slot(1).pointCount, c.points);
    std::string expected = c.message;
    if (!expected.empty()) expected = "Open: " + expected.replace(expected.find("PATH"), 4, path) + "|";
    EXPECT_EQ(Messages(), expected);
  }
  // The last case left the matrix as loaded; the first appended in file order.
  ResetProgramState();
  ASSERT_EQ(LoadDocumentFile(matrix.c_str(), false), ImportResult::Loaded);
  SpectrumTable.appendMode = 1;
  ASSERT_EQ(LoadDocumentFile(WriteFile("a.dat", cases[0].text).c_str(), false), ImportResult::Loaded);
  SpectrumTable.appendMode = 0;
  // The base rows 190 and 191 have indexes 0 and 1, so the appended 193 is at index 3, with 40
  // from the second column.
  EXPECT_EQ(Slot(1).x[3], 193);
  EXPECT_EQ(Slot(1).y[3], 40);
  EXPECT_EQ(Slot(1).maxY, 40);  // extremes recomputed after the append
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
}

TEST_F(NativeReaderTest, AppendStopsFillingASlotAt4999Points) {
  std::string matrix = WriteFile("m.dat", Crlf({"[Parameters]", "Identifier=Data", "[Components]", "Data=1 1",
                                                "[Data]", "a", "190 1"}));
  ASSERT_EQ(LoadDocumentFile(matrix.c_str(), false), ImportResult::Loaded);
  // The count is set by hand instead of loading thousands of rows. Of the three appended rows only
  // the first fits: it goes to index 4998 and brings the count to 4999, and the other two are left
  // out without making the load fail.
  SpectrumTable.slots[0].pointCount = 4998;
  SpectrumTable.appendMode = 1;
  std::string more = WriteFile("more.dat", Crlf({"[Parameters]", "Identifier=Data", "[Components]", "Data=1 3",
                                                 "[Data]", "a", "1 5", "2 6", "3 7"}));
  EXPECT_EQ(LoadDocumentFile(more.c_str(), false), ImportResult::Loaded);
  SpectrumTable.appendMode = 0;
  EXPECT_EQ(Slot(0).pointCount, 4999);
  EXPECT_EQ(Slot(0).y[4998], 5);
}

TEST_F(NativeReaderTest, StartingAnAppendIntoAnEmptyMatrixTakesTheHeader) {
  SpectrumTable.documentKind = DocumentKind::Data;
  // With no columns open there is no count to compare with, so append mode creates the slots and
  // takes the header from the file. Once columns exist, the same mode adds rows and no slots.
  SpectrumTable.appendMode = 1;
  ASSERT_EQ(LoadDocumentFile(TestDataPath("document/matrix3.dat").c_str(), false), ImportResult::Loaded);
  SpectrumTable.appendMode = 0;
  EXPECT_EQ(SpectrumTable.slotCount, 3);
  EXPECT_STREQ(SpectrumTable.header.owner, "Second owner");
}

TEST_F(NativeReaderTest, LongTextsAreCutToTheirFields) {
  std::string big(3000, 'w');
  std::string path = WriteFile("long.dat", Crlf({"[Parameters]", "Identifier=Data", "[Components]"}) +
                                               "Owner=" + big + "\r\nData=1 1\r\n[Data]\r\n\"" + big +
                                               "\"\r\n190 1\r\n");
  ASSERT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
  EXPECT_EQ(strlen(SpectrumTable.header.owner), static_cast<size_t>(kMaxTextLength));
  ASSERT_EQ(SpectrumTable.slotCount, 1);
  EXPECT_EQ(strlen(Slot(0).name), static_cast<size_t>(kMaxTextLength));
  // The label is the name with text around it, yet it ends at the same length, so the cut applies
  // to the finished label and the intensity at its end is lost for names this long.
  EXPECT_EQ(strlen(Slot(0).label), static_cast<size_t>(kMaxTextLength));
  // The point after the long title is still found, so the reader passes over the whole quoted
  // title in the file and not just the part it keeps.
  EXPECT_EQ(Slot(0).pointCount, 1);
}

TEST_F(NativeReaderTest, TheCurrentTextIsRestoredAfterALoad) {
  std::string config = "[Configuration]\r\nKey=kept\r\n";
  // UseText makes the given buffer the one that GetSectionValue searches and returns the one used
  // before. The table of keys is this local string, so it has to stay alive until the last line of
  // the test puts the previous text back.
  SectionedText previous = UseText(config.data(), static_cast<int32_t>(config.size()));
  LoadDocumentFile(TestDataPath("document/output.out").c_str(), false);
  // A load that fails to open its file has to restore the text too, so a refused one follows the
  // successful one before the lookup.
  LoadDocumentFile((TempDir() + "/missing").c_str(), true);
  char value[kTextSize] = "";
  // The default is an empty string, so a load that left its own text in use would give "" here and
  // fail the comparison.
  GetSectionValue("Configuration", "Key", "", value, sizeof value);
  EXPECT_STREQ(value, "kept");
  UseText(previous.data, previous.size);
}

// Every prefix and a few damaged copies of each fixture: a load either succeeds or
// refuses, and the table stays consistent.
TEST_F(NativeReaderTest, TruncatedAndDamagedFilesNeverMisbehave) {
  for (const char* name : {"data_only.spf", "components.spf", "matrix3.dat", "output.out"}) {
    std::string whole = ReadWholeFile(TestDataPath(std::string("document/") + name));
    // ReadWholeFile gives an empty string for a file it cannot open. Without this check a missing
    // fixture would run the sweep on length 0 alone and pass.
    ASSERT_FALSE(whole.empty()) << name;
    // The upper end is included, so the whole file is tried as well as its cuts, from 0 bytes on.
    for (size_t n = 0; n <= whole.size(); ++n) {
      for (int variant = 0; variant < 3; ++variant) {
        std::string bytes = whole.substr(0, n);
        // Variant 0 is the plain cut. Variant 1 puts a zero byte in the middle, which would end a
        // C string early, and variant 2 turns the last byte into a quote that may never be closed.
        // At length 0 there is no byte to change, and n - 1 would wrap around.
        if (variant == 1 && n > 0) bytes[n / 2] = '\0';
        if (variant == 2 && n > 0) bytes[n - 1] = '"';
        SCOPED_TRACE(std::string(name) + " " + std::to_string(n) + "/" + std::to_string(variant));
        ResetProgramState();
        std::string path = WriteFile("cut", bytes);
        // Variant 2 is also the one read as a preview, so the same condition must be passed to the
        // consistency check below; otherwise it would compare the list with a table that has no
        // entries in it.
        ImportResult result = LoadDocumentFile(path.c_str(), variant == 2);
        EXPECT_TRUE(result == ImportResult::Loaded || result == ImportResult::Refused);
        ExpectConsistentTable(variant == 2);
        // Stops at the first failing prefix, since a single fault could otherwise be reported for
        // thousands of files. It also picks up a failed ASSERT inside the helper, which ends the
        // helper but not this loop.
        if (HasFatalFailure() || HasNonfatalFailure()) return;
      }
    }
  }
}

}  // namespace
