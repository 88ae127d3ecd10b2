#pragma once
// A module folder in a temporary directory with a real "Vello.ini", and a settings store
// started on it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "library/settings_store.h"
#include "support/temp_dir.h"

namespace dvtest {

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store_.initialise(home_.path())); }

  void writeIni(const std::string& bytes) { home_.write("Vello.ini", bytes); }
  std::string iniBytes() const {
    std::ifstream in(home_ / "Vello.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  os::IniFile ini() const { return os::IniFile(home_ / "Vello.ini"); }

  TempDir home_;
  library::SettingsStore store_;
};

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_.c_str(), old_->c_str(), 1);
    else unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace dvtest
