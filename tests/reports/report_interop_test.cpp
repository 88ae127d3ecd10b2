// Reports read back by other programs: Python's csv module reads every value of a CSV or
// tab-separated report exactly as the drawings hold it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "os/scripted_prompter.h"
#include "reports/report_file.h"
#include "reports/report_fixture.h"

namespace fs = std::filesystem;

namespace {

// Asks the shell for python3; command -v exits with 0 only when it finds it.
bool havePython() { return std::system("command -v python3 >/dev/null 2>&1") == 0; }

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Reads the whole file as raw bytes.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ReportInterop, PythonCsvReadsTitlesBackExactly) {
  if (!havePython()) GTEST_SKIP() << "no python3";
  dvtest::TempDir dir, out;
  // The titles hold what a reader must unquote: commas, quotes, a CRLF, Chinese text, a tab and an
  // empty value.
  const std::vector<std::string> titles = {"Door, single", "Say \"hello\"", "two\r\nlines", "门窗 \"标准\", 第一",
                                           "tab\there", "\"quoted\"", ""};
  reports::ReportRequest r;
  r.baseFolder = dir.path().string();
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const std::string name = "d" + std::to_string(i) + ".dwg";
    // Each drawing also gets the author "a", filling the third column.
    dvtest::writeDrawing(dir, name, dvtest::ReportDrawing::with(titles[i], "a"));
    r.files.push_back(name);
  }
  r.columns = {{reports::kName, "文件名", true}, {reports::kTitle, "标题", true}, {reports::kAuthor, "作者", true}};
  for (const char* ext : {"csv", "txt"}) {
    r.reportFile = out / (std::string("r.") + ext);
    // The format follows the extension, so the loop writes a comma-separated and then a
    // tab-separated report.
    r.format = reports::formatForPath(r.reportFile);
    os::ScriptedPrompter prompter;
    ASSERT_EQ(reports::createReport(r, prompter), reports::ReportStatus::Ok);
    // The reader prints each title as its hex bytes in UTF-8, one per line.
    const std::string script =
        "import csv,sys\n"
        "data=open(sys.argv[1],'rb').read()\n"
        "text=data[3:].decode('utf-8') if data.startswith(b'\\xef\\xbb\\xbf') else data.decode('gbk')\n"
        "import io\n"
        "rows=list(csv.reader(io.StringIO(text,newline=''),delimiter=sys.argv[2]))\n"
        "for row in rows[1:]: print(row[1].encode('utf-8').hex() if len(row)>1 else '', len(row))\n";
    const auto scriptPath = out.write("read.py", script);
    const auto result = out / "result.txt";
    // The paths and the delimiter are passed in single quotes; for the txt report the delimiter is
    // a literal tab character.
    const std::string cmd = "python3 '" + scriptPath.string() + "' '" + r.reportFile.string() + "' '" +
                            (std::string(ext) == "csv" ? "," : "\t") + "' > '" + result.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string expected;
    for (const std::string& t : titles) {
      std::string hex;
      // Lower-case hex of each byte, matching Python's hex(); an empty title gives an empty
      // string.
      for (unsigned char c : t) {
        static const char* digits = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
      }
      // Each line is the hex followed by the field count, which must be 3, so no title has spilled
      // into a neighbour or swallowed one.
      expected += hex + " 3\n";
    }
    EXPECT_EQ(contents(result), expected) << ext;
  }
}

}  // namespace
