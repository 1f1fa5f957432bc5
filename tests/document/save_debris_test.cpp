// Saves killed half-way: the target keeps its old bytes, and what a killed save
// leaves behind is gone after the next save of the same target.
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "document/text_file_writer.h"
#include "test_support.h"

namespace {

using SaveDebrisTest = VelmoraTest;

int pausePipe = -1;
const char* pauseStage = "";

// In the child: tells the parent where the save stands and waits to be killed.
void PauseAt(const char* stage) {
  if (strcmp(stage, pauseStage) != 0) return;
  char byte = 1;
  if (write(pausePipe, &byte, 1) != 1) _exit(3);
  for (;;) pause();
}

// A save in a child process, killed with SIGKILL at stage: "writing" (half the
// text written), "complete" (about to take the target's place) or "linked"
// (under its hidden name, before the rename over the target).
void KillSaveAt(const std::string& path, const char* stage, bool named) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    pausePipe = fds[1];
    pauseStage = stage;
    text_file_testing::UseNamedTemporaryFiles(named);
    text_file_testing::SetCommitPause(PauseAt);
    TextFileWriter writer;
    if (!BeginTextFile(&writer, path.c_str())) _exit(2);
    for (int i = 0; i < 20000; ++i) WriteText(&writer, "%d the new text of the file\n", i);
    fflush(writer.stream);
    PauseAt(strcmp(stage, "writing") == 0 ? stage : "");
    FinishTextFile(&writer);
    _exit(0);
  }
  close(fds[1]);
  char byte = 0;
  EXPECT_EQ(read(fds[0], &byte, 1), 1) << stage;
  close(fds[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << stage;
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Makes a file look as if an earlier run had left it an hour ago.
void MakeOld(const std::string& path) {
  struct timeval times[2];
  gettimeofday(&times[0], nullptr);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  ASSERT_EQ(utimes(path.c_str(), times), 0);
}

void SaveGood(const std::string& path) {
  TextFileWriter writer;
  ASSERT_TRUE(BeginTextFile(&writer, path.c_str()));
  WriteText(&writer, "good\n");
  ASSERT_TRUE(FinishTextFile(&writer));
}

TEST_F(SaveDebrisTest, ThreeKilledSavesThenAGoodSaveLeaveOnlyTheTarget) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary files" : "nameless temporary files");
    std::string dir = TempDir() + (named ? "/named" : "/nameless");
    std::filesystem::create_directory(dir);
    std::string path = dir + "/result.dat";
    WriteFile(path.substr(TempDir().size() + 1), "old\n");
    // Named files are never linked: their third kill is mid-write again.
    for (const char* stage : {"writing", "complete", named ? "writing" : "linked"}) {
      KillSaveAt(path, stage, named);
      EXPECT_EQ(ReadWholeFile(path), "old\n") << stage;
    }
    std::vector<std::string> left = Names(dir);
    if (named) {
      EXPECT_EQ(left.size(), 4u);  // the target and a temporary file of each kill
    } else {
      // Only a kill between the hidden link and the rename leaves a file.
      ASSERT_EQ(left.size(), 2u);
      EXPECT_EQ(left[0].rfind(".result.dat.saving-", 0), 0u) << left[0];
    }
    for (const std::string& name : left)
      if (name != "result.dat") MakeOld(dir + "/" + name);
    SaveGood(path);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"result.dat"});
    EXPECT_EQ(ReadWholeFile(path), "good\r\n");
  }
}

// A hidden file written since this process started may be another save still
// running: it stays. Other names stay too.
TEST_F(SaveDebrisTest, RecentTemporaryFilesAndOtherNamesStay) {
  std::string path = WriteFile("m.dat", "old\n");
  WriteFile(".m.dat.saving-Ab12Cd", "running\n");
  WriteFile(".other.dat.saving-Ab12Cd", "another target\n");
  MakeOld(TempDir() + "/.other.dat.saving-Ab12Cd");
  WriteFile(".m.dat.saving-Ab12Cd.keep", "not ours\n");
  MakeOld(TempDir() + "/.m.dat.saving-Ab12Cd.keep");
  SaveGood(path);
  for (const char* name : {".m.dat.saving-Ab12Cd", ".other.dat.saving-Ab12Cd", ".m.dat.saving-Ab12Cd.keep"})
    EXPECT_TRUE(std::filesystem::exists(TempDir() + "/" + name)) << name;
}

// Saves into a new name and over an old one, both ways of making the temporary
// file, keep the permissions and leave one file each.
TEST_F(SaveDebrisTest, SavesLeaveOnlyTheirTargets) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "nameless");
    text_file_testing::UseNamedTemporaryFiles(named);
    std::string dir = TempDir() + (named ? "/a" : "/b");
    std::filesystem::create_directory(dir);
    SaveGood(dir + "/new.dat");
    std::string old = dir + "/old.dat";
    WriteFile(old.substr(TempDir().size() + 1), "old\n");
    chmod(old.c_str(), 0600);
    SaveGood(old);
    struct stat st;
    ASSERT_EQ(stat(old.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"new.dat", "old.dat"}));
    EXPECT_EQ(ReadWholeFile(old), "good\r\n");
    // A caller that closes the stream itself still gets its file.
    TextFileWriter writer;
    ASSERT_TRUE(BeginTextFile(&writer, old.c_str()));
    fputs("closed by the caller\n", writer.stream);
    ASSERT_EQ(fclose(writer.stream), 0);
    writer.stream = nullptr;
    ASSERT_TRUE(FinishTextFile(&writer));
    EXPECT_EQ(ReadWholeFile(old), "closed by the caller\n");
    EXPECT_EQ(Names(dir).size(), 2u);
  }
  text_file_testing::UseNamedTemporaryFiles(false);
}

}  // namespace
