#pragma once
// Drawings for the search tests: drawings carrying summary properties (a stamp and a
// "DWGPROPS COOKIE" record, nothing else) and small DXF drawings with layers and texts the
// host reads; a listener that records what a search reports and answers its questions.

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drawing/summary_fixture.h"
#include "packages/my_zip_archive.h"
#include "search/search_listener.h"
#include "support/temp_dir.h"

namespace searchtest {

struct Properties {
  std::string title, subject, author, keywords, comments;
  std::vector<std::string> custom;
};

inline std::filesystem::path writePropertiesDrawing(const dvtest::TempDir& dir, const std::string& name,
                                                    const Properties& p) {
  dvtest::SummaryRecord r;
  r.text(2, p.title).text(3, p.subject).text(4, p.author).text(6, p.comments).text(7, p.keywords);
  std::uint16_t code = 300;
  for (const std::string& c : p.custom) r.text(code++, c);
  r.end();
  std::filesystem::create_directories((dir / name).parent_path());
  return dir.write(name, dvtest::drawingWithPayload("AC1014", 2048, r.bytes()));
}

// A DXF drawing with `layers` in its layer table and one single-line text per `texts` entry.
inline std::filesystem::path writeDxfDrawing(const dvtest::TempDir& dir, const std::string& name,
                                             const std::vector<std::string>& layers,
                                             const std::vector<std::string>& texts) {
  std::string d = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
  for (const std::string& l : layers) d += "0\nLAYER\n2\n" + l + "\n70\n0\n62\n1\n6\nCONTINUOUS\n";
  d += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  double y = 0;
  for (const std::string& t : texts) {
    d += "0\nTEXT\n8\n0\n10\n0\n20\n" + std::to_string(y) + "\n30\n0\n40\n2.5\n1\n" + t + "\n";
    y += 5;
  }
  d += "0\nENDSEC\n0\nEOF\n";
  std::filesystem::create_directories((dir / name).parent_path());
  return dir.write(name, d);
}

// A package `zip` holding `file` as `entry` ("Folder\\name.dwg"), encrypted with `password`
// unless it is empty. False when it cannot be written.
inline bool packOne(const std::filesystem::path& zip, const std::filesystem::path& file, const std::string& entry,
                    const std::string& password) {
  CMyZipArchive a;
  if (!a.Open(zip, CMyZipArchive::zipCreate)) return false;
  a.SetPassword(password);
  CZipFileHeader h;
  h.name = entry;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return a.OpenNewFile(h) && a.WriteNewFile(bytes.data(), bytes.size()) && a.CloseNewFile() && a.Close();
}

class RecordingListener : public search::SearchListener {
 public:
  std::vector<search::SearchHit> hits;
  std::vector<std::string> searched;
  int passwordQuestions = 0;
  int skipQuestions = 0;
  std::deque<std::optional<std::string>> passwords;  // answers; nullopt cancels
  bool skipAnswer = false;

  void hitFound(const search::SearchHit& h) override { hits.push_back(h); }
  void searching(const std::string& path) override { searched.push_back(path); }
  std::optional<std::string> askPassword(const std::string&) override {
    ++passwordQuestions;
    if (passwords.empty()) return std::nullopt;
    auto answer = passwords.front();
    passwords.pop_front();
    return answer;
  }
  bool askSkipPasswords() override {
    ++skipQuestions;
    return skipAnswer;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.fileName);
    return out;
  }
};

}  // namespace searchtest
