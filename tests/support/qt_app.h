#pragma once
// The QApplication of a widget test binary: made on first use and destroyed when the test
// program's environment tears down, before static destruction, so Qt never outlives its
// own globals at exit.

#include <QApplication>
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace dvtest {

class QtAppEnvironment : public ::testing::Environment {
 public:
  static QApplication& app() {
    if (!app_) {
      // What the windows keep in the user's cache (thumbnails drawn from geometry, the search
      // index) goes to a test folder, never the real one; a test may point it elsewhere.
      const std::string cache = (std::filesystem::temp_directory_path() / "dvtest-cache").string();
      setenv("XDG_CACHE_HOME", cache.c_str(), 0);
      static int argc = 1;
      static char name[] = "dvtest";
      static char* argv[] = {name, nullptr};
      app_ = std::make_unique<QApplication>(argc, argv);
    }
    return *app_;
  }
  void TearDown() override { app_.reset(); }

 private:
  static inline std::unique_ptr<QApplication> app_;
};

// Registered once per test binary that includes this header.
inline ::testing::Environment* const qtAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

inline QApplication& app() { return QtAppEnvironment::app(); }

}  // namespace dvtest
