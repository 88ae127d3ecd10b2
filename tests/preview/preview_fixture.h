#pragma once
// Small drawings with a chosen preview picture, and the QGuiApplication that text drawing
// needs, for the preview tests.

#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "drawing/dwg_fixture.h"
#include "preview/dib_image.h"

namespace dvtest {

class GuiAppEnvironment : public ::testing::Environment {
 public:
  static void ensure() {
    if (!app_) {
      static int argc = 1;
      static char name[] = "dvtest";
      static char* argv[] = {name, nullptr};
      app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
  }
  void TearDown() override { app_.reset(); }

 private:
  static inline std::unique_ptr<QGuiApplication> app_;
};

inline ::testing::Environment* const guiAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiAppEnvironment);

// A drawing of `stamp` whose bitmap preview entry holds `picture` (none when null).
inline std::string drawingWithPreview(const QImage& picture, const std::string& stamp = "AC1014") {
  DwgFixture f;
  f.stamp = stamp;
  if (!picture.isNull()) {
    preview::DibImage dib;
    dib.fromBitmap(picture);
    f.entries.push_back({2, dib.block()});
  }
  return f.build();
}

// A white picture of w × h with a black diagonal and a black top row.
inline QImage whitePictureWithLines(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(0xFFFFFFFFu);
  for (int x = 0; x < w; ++x) image.setPixel(x, 0, 0xFF000000u);
  for (int i = 0; i < std::min(w, h); ++i) image.setPixel(i, i, 0xFF000000u);
  return image;
}

}  // namespace dvtest
