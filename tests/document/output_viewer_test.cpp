// The output text viewer: the block a heading names, with its edges (the line
// break before the next heading, a blank line, the end of the file, LF files),
// the notices for a missing file or heading, the cut of a very long block, and
// the dialog opened by activating an output entry with Copy to the clipboard.
#include <string>

#include "app/main_window.h"
#include "document/output_viewer.h"
#include "document/spectrum_table.h"
#include "platform/clipboard.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/spectrum_list.h"
#include "resources/editor_dialogs.h"
#include "resources/menus.h"
#include "test_support.h"

namespace {

class OutputViewerTest : public VelmoraTest {};

TEST_F(OutputViewerTest, BlockEdges) {
  struct Case {
    const char* what;
    std::string file;
    const char* link;
    std::string shown;
  } cases[] = {
      {"three lines, next heading", "[A]\r\nx\r\n[Trace]\r\nl1\r\nl2\r\nl3\r\n[Next]\r\ny\r\n", "Trace",
       "l1\r\nl2\r\nl3"},
      {"trailing blank line", "[Trace]\r\nl1\r\nl2\r\nl3\r\n\r\n[Next]\r\n", "Trace", "l1\r\nl2\r\nl3\r\n"},
      {"ends the file", "[Trace]\r\nl1\r\nl2\r\nl3\r\n", "Trace", "l1\r\nl2\r\nl3"},
      {"ends the file without a line break", "[Trace]\r\nl1\r\nl2\r\nl3", "Trace", "l1\r\nl2\r\nl3"},
      {"LF line ends", "[Trace]\nl1\nl2\n[Next]\n", "Trace", "l1\nl2"},
      {"heading with more on its line", "[Trace] of the run\r\nl1\r\n[Next]", "Trace", "l1"},
      {"tabs kept", "[Coefficients]\r\n1\t0.25\t0.75\r\n[Next]", "Coefficients", "1\t0.25\t0.75"},
      {"empty block", "[Trace]\r\n[Next]\r\n", "Trace", ""},
      {"heading compared with case", "[trace]\r\nl1\r\n[Trace]\r\nl2\r\n", "Trace", "l2"},
      {"longer heading is another", "[Tracer]\r\nl1\r\n", "Trace", "Block [Trace] not found in PATH."},
      {"missing heading", "[Other]\r\nl1\r\n", "Trace", "Block [Trace] not found in PATH."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = WriteFile("out.out", c.file);
    std::string want = c.shown;
    size_t at = want.find("PATH");
    if (at != std::string::npos) want.replace(at, 4, path);
    EXPECT_EQ(ReadOutputBlock(path.c_str(), c.link), want);
  }
  EXPECT_EQ(ReadOutputBlock((TempDir() + "/gone.out").c_str(), "Trace"), "Data not found.");
}

TEST_F(OutputViewerTest, LongBlocksAreShownWholeUpToTheLimit) {
  std::string trace;
  for (int i = 0; trace.size() < 200000; ++i) trace += "Iteration " + std::to_string(i) + "\t0.125\r\n";
  std::string path = WriteFile("long.out", "[Trace]\r\n" + trace + "[Next]\r\n");
  EXPECT_EQ(ReadOutputBlock(path.c_str(), "Trace"), trace.substr(0, trace.size() - 2));
  // Over the limit: cut at the last line end within it, with a line saying so.
  std::string cut = ReadOutputBlock(path.c_str(), "Trace", 100);
  EXPECT_EQ(cut, trace.substr(0, trace.rfind('\n', 99) + 1) +
                     "(The block is longer than 100 bytes; the rest is not shown.)");
}

TEST_F(OutputViewerTest, ActivatingAnOutputEntryShowsItsBlockAndCopyPutsItOnTheClipboard) {
  headless::QueueChosenFile("Open file", TestDataPath("document/output.out"));
  MainWindowCommand(kCmdOpen);
  ASSERT_EQ(SpectrumTable.documentKind, DocumentKind::Output);
  int trace = -1;
  for (int i = 0; i < SpectrumTable.slotCount; ++i)
    if (std::string(SpectrumTable.slots[i].name) == "Trace") trace = i;
  ASSERT_GE(trace, 0);
  SetClipboardText("");
  for (int button : {kViewerClose, kViewerCopy}) {
    SCOPED_TRACE(button);
    headless::ResetDialogScripts();
    headless::QueueDialogScript("IDD_EDITOR_DIALOG", [button](Dialog* d) { headless::PressButton(d, button); });
    ListSetCurrentRow(trace);
    SpectrumListKey(13);
    ASSERT_EQ(headless::RecordedDialogs().size(), 1u);
    const headless::RecordedDialog& r = headless::RecordedDialogs()[0];
    EXPECT_EQ(r.caption, "Editor (Read Only)");
    // The block is followed by a blank line: one line break stays.
    ASSERT_NE(headless::FindSnapshot(r.opened, kViewerText), nullptr);
    EXPECT_EQ(headless::FindSnapshot(r.opened, kViewerText)->text, "Starting Calculations...\r\n");
    EXPECT_EQ(GetClipboardText(), button == kViewerCopy ? "Starting Calculations...\r\n" : "");
  }
  // A curve entry without a text link shows its own block of numbers.
  headless::ResetDialogScripts();
  ASSERT_EQ(std::string(SpectrumTable.slots[1].name), "Component1");
  ListSetCurrentRow(1);
  SpectrumListDoubleClick();
  ASSERT_EQ(headless::RecordedDialogs().size(), 1u);
  ASSERT_NE(headless::FindSnapshot(headless::RecordedDialogs()[0].opened, kViewerText), nullptr);
  EXPECT_EQ(headless::FindSnapshot(headless::RecordedDialogs()[0].opened, kViewerText)->text,
            "190.000\t1.000000\r\n191.000\t2.000000\r\n192.000\t3.000000\r\n");
}

}  // namespace
