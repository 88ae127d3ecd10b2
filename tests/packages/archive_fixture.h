#pragma once
// Shared helpers of the package tests: files, archives read back, raw bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "os/le_bytes.h"
#include "packages/my_zip_archive.h"
#include "support/temp_dir.h"

namespace dvtest {

inline std::string readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::uint16_t u16At(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

inline std::uint32_t u32At(const std::string& b, std::size_t at) {
  return u16At(b, at) | static_cast<std::uint32_t>(u16At(b, at + 2)) << 16;
}

// Compressible, not trivially so: what a drawing's bytes look like to deflate.
inline std::string sampleData(std::size_t size, unsigned seed = 1) {
  std::string out;
  out.reserve(size);
  unsigned x = seed;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    out += "LINE 10 20 ";
    out += std::to_string((x >> 16) % 1000);
    out += static_cast<char>(x >> 24);
  }
  out.resize(size);
  return out;
}

// The whole content of entry `index`, read through OpenFile/ReadFile/CloseFile.
inline std::string readEntry(CMyZipArchive& archive, int index) {
  std::string out;
  if (!archive.OpenFile(index)) return "<cannot open>";
  char buffer[777];
  for (std::size_t n; (n = archive.ReadFile(buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  archive.CloseFile();
  return out;
}

class ArchiveTest : public ::testing::Test {
 protected:
  std::filesystem::path zipPath() const { return dir_ / "p.zip"; }
  TempDir dir_;
};

}  // namespace dvtest
