// Shared test fixture: every case starts from the start-up state, with the
// per-user folders pointed at a fresh temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cli_run.h"
#include "platform/headless/headless.h"

class VelmoraTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A fresh directory for this case, removed afterwards.
  const std::string& TempDir() const { return tempDir_; }
  // Writes bytes to a file under TempDir() and returns its path.
  std::string WriteFile(const std::string& name, const std::string& bytes);

 private:
  std::string tempDir_;
};

std::string ReadWholeFile(const std::string& path);
// Path of a fixture under tests/data.
std::string TestDataPath(const std::string& relative);
// Path under ../shared/data, or empty when that folder is absent (tests skip then).
std::string SharedDataPath(const std::string& relative);
// Every message box shown since the last reset, as "caption: text", each one
// followed by end.
std::string Messages(const std::string& end = "|");
