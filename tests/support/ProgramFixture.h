#pragma once
// A fresh run of the program for each test: an empty program folder made the current
// folder, a settings store of its own, and every program-wide state and seam of the
// layers below the frame back to how a new process finds them, before the test and
// after it.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace zano::test {

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Back to a new process: every program-wide struct and every seam a test may set.
  static void ResetAll();

  // The program folder, "home" under `dir`; `dir` also holds the settings store.
  std::filesystem::path home() const { return dir / "home"; }
  // Stores a settings key as another part of the program would have.
  static void keep(const std::string& key, const std::string& value);

  TempDir dir;

 private:
  std::unique_ptr<ScopedCurrentDir> cwd_;
};

}  // namespace zano::test
