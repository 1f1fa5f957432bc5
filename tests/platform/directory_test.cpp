// Folder selection through the chooser's directory mode, link resolution, the
// folder listing and the clipboard, as the dialogs that use them see them.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/clipboard.h"
#include "platform/directory.h"
#include "platform/headless/headless_dialogs.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class DirectoryTest : public VelmoraTest {};

TEST_F(DirectoryTest, SelectDirectoryReturnsTheChosenFolderWithASlashOrLeavesThePath) {
  fs::create_directories(TempDir() + "/lib/spectra");
  std::string chosen = TempDir() + "/lib/spectra";
  std::string longName = TempDir() + "/" + std::string(200, 'd');
  // The long folder must exist, so that its case is refused for its length and not as a missing
  // folder.
  fs::create_directories(longName);
  struct Case {
    const char* what;
    enum { Choose, Cancel } action;
    std::string answer;
    // Capacity told to SelectDirectory. The long name's length plus one holds the name and its
    // terminator but not the slash to be added, so the path must stay untouched and one message
    // appear.
    size_t size;
    int result;
    std::string path;  // afterwards
    int messages;
  } cases[] = {
      {"chosen", Case::Choose, chosen, 260, 1, chosen + "/", 0},
      {"chosen with slash", Case::Choose, chosen + "/", 260, 1, chosen + "/", 0},
      {"root", Case::Choose, "/", 260, 1, "/", 0},
      {"cancelled", Case::Cancel, "", 260, 0, "/start/here", 0},
      {"not a folder", Case::Choose, TempDir() + "/missing", 260, 0, "/start/here", 0},
      {"does not fit", Case::Choose, longName, longName.size() + 1, 0, "/start/here", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    headless::ResetDialogsAndWindow();
    headless::ResetMessages();
    if (c.action == Case::Choose)
      headless::QueueChosenFile(kSelectDirectoryTitle, c.answer);
    else
      headless::QueueCancelledChooser(kSelectDirectoryTitle);
    // The text in the buffer is both the folder the chooser starts in and what must survive a
    // refusal. The array has to hold at least the size passed, which for the long name means a
    // TempDir() of at most 308 characters.
    char path[260 + 250] = "/start/here";
    EXPECT_EQ(SelectDirectory(path, c.size), c.result);
    EXPECT_EQ(std::string(path), c.path);
    // Stops the test here, since the next checks index the first record.
    ASSERT_EQ(headless::RecordedFileChoosers().size(), 1u);
    EXPECT_EQ(headless::RecordedFileChoosers()[0].mode, FileChooserMode::Directory);
    EXPECT_EQ(headless::RecordedFileChoosers()[0].initialFolder, "/start/here");
    EXPECT_EQ(static_cast<int>(headless::RecordedMessages().size()), c.messages);
  }
}

TEST_F(DirectoryTest, ResolveDirectoryLinkReplacesOnlyALinkToAFolder) {
  std::string target = TempDir() + "/real/target";
  fs::create_directories(target);
  WriteFile("file.txt", "x");
  fs::create_directory_symlink(target, TempDir() + "/link");
  fs::create_symlink(TempDir() + "/file.txt", TempDir() + "/filelink");
  // The target is never created; a symbolic link can be made without it, and such a link must stay
  // as written.
  fs::create_directory_symlink(TempDir() + "/gone", TempDir() + "/dangling");
  struct Case {
    std::string in;
    // A resolved path needs its terminator and a closing slash: a size of the target's length plus
    // one is a byte short, so the link itself is kept.
    size_t size;
    std::string out;
  } cases[] = {
      {TempDir() + "/link/", 260, target + "/"},
      {TempDir() + "/link", 260, target + "/"},
      {TempDir() + "/link//", 260, target + "/"},
      {TempDir() + "/real/", 260, TempDir() + "/real/"},        // a plain folder stays as written
      {TempDir() + "/filelink", 260, TempDir() + "/filelink"},  // a link to a file
      {TempDir() + "/dangling/", 260, TempDir() + "/dangling/"},
      {TempDir() + "/nothing/", 260, TempDir() + "/nothing/"},
      {TempDir() + "/link/", target.size() + 1, TempDir() + "/link/"},  // no room for the slash
      {"", 260, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    char path[300];
    strcpy(path, c.in.c_str());
    ResolveDirectoryLink(path, c.size);
    EXPECT_EQ(std::string(path), c.out);
  }
}

// Links are judged by what they lead to: alias.spf counts as a file, while sublink is left out
// like the folder sub.
TEST_F(DirectoryTest, ListFolderFilesGivesOrdinaryVisibleFilesOnly) {
  WriteFile("lib/a.spf", "a");
  WriteFile("lib/b.dat", "b");
  WriteFile("lib/.hidden", "h");
  fs::create_directories(TempDir() + "/lib/sub");
  fs::create_symlink(TempDir() + "/lib/a.spf", TempDir() + "/lib/alias.spf");
  fs::create_directory_symlink(TempDir() + "/lib/sub", TempDir() + "/lib/sublink");
  // The folder may be given with or without its closing slash, and the names come back bare either
  // way.
  for (const std::string& folder : {TempDir() + "/lib", TempDir() + "/lib/"}) {
    std::vector<std::string> names = ListFolderFiles(folder.c_str());
    // Sorted because a folder's entries come in no promised order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.spf", "alias.spf", "b.dat"}));
  }
  // A missing folder gives an empty list, just as a folder without files would.
  EXPECT_TRUE(ListFolderFiles((TempDir() + "/missing").c_str()).empty());
}

// The second text replaces the first, and its CR LF and tab come back unchanged.
TEST_F(DirectoryTest, ClipboardKeepsTheLastText) {
  SetClipboardText("first");
  SetClipboardText("line 1\r\nline 2\t3");
  EXPECT_EQ(GetClipboardText(), "line 1\r\nline 2\t3");
}

}  // namespace
