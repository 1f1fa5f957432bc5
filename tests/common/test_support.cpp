/*
 * Gives a test its own directory under /tmp and calls the program and headless resets before and
 * after it. SetUp makes the directory and points the two XDG variables into it before the resets;
 * TearDown resets again and then removes it. The free functions read files, build fixture paths
 * and join the recorded messages into one string to compare.
 */
#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/program_state.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/headless/headless_window.h"

namespace fs = std::filesystem;

void VelmoraTest::SetUp() {
  char pattern[] = "/tmp/velmora-test-XXXXXX";
  const char* dir = mkdtemp(pattern);
  ASSERT_NE(dir, nullptr);
  tempDir_ = dir;
  fs::create_directories(tempDir_ + "/config");
  fs::create_directories(tempDir_ + "/data");
  setenv("XDG_CONFIG_HOME", (tempDir_ + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (tempDir_ + "/data").c_str(), 1);
  ResetProgramState();
  headless::ResetMessages();
  headless::ResetDialogsAndWindow();
  headless::ResetWindow();
  headless::ResetJobs();
}

void VelmoraTest::TearDown() {
  ResetProgramState();
  headless::ResetMessages();
  headless::ResetDialogsAndWindow();
  headless::ResetWindow();
  std::error_code ec;
  // After a failed mkdtemp the path is still empty and nothing is removed; the error code keeps a
  // failed removal from throwing.
  if (!tempDir_.empty()) fs::remove_all(tempDir_, ec);
}

std::string VelmoraTest::WriteFile(const std::string& name, const std::string& bytes) {
  std::string path = tempDir_ + "/" + name;
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string TestDataPath(const std::string& relative) { return std::string(VELMORA_TEST_DATA_DIR) + "/" + relative; }

std::string SharedDataPath(const std::string& relative) {
  // VELMORA_SHARED_DATA points elsewhere, for builds outside the usual checkout.
  const char* env = getenv("VELMORA_SHARED_DATA");
  // A variable set to an empty string counts as unset.
  std::string root = env && env[0] ? env : VELMORA_SHARED_DATA_DIR;
  if (!fs::exists(root)) return std::string();
  return root + "/" + relative;
}

std::string Messages(const std::string& end) {
  std::string all;
  for (const auto& m : headless::RecordedMessages()) all += m.caption + ": " + m.text + end;
  return all;
}
