// drawvault report, run as scripts run it.
#include <gtest/gtest.h>

#include <fstream>

#include "os/codepage.h"
#include "support/tool_run.h"
#include "reports/report_fixture.h"

namespace fs = std::filesystem;

namespace {

using dvtest::quote;

// Reads the file as raw bytes, so line ends and code page 936 bytes are compared exactly as
// written.
std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DrawvaultReport, FormatColumnsAndSortFromTheCommandLine) {
  // The tool home is set to language 0x0804, so the column captions come out as the Chinese ones
  // the expectations use.
  dvtest::ToolHome home("0x0804");
  dvtest::TempDir lib, out;
  // b.dwg's title holds a comma, which must come back quoted in the CSV row.
  dvtest::writeDrawing(lib, "b.dwg", dvtest::ReportDrawing::with("Beta, two"));
  dvtest::writeDrawing(lib, "a.dwg", dvtest::ReportDrawing::with("Gamma"));
  dvtest::writeDrawing(lib, "sub/c.dwg", dvtest::ReportDrawing::with("Alpha"));

  // The extension chooses CSV; the thumbnail column has no place there.
  auto run = home.run("report " + quote(lib.path()) + " -o " + quote(out / "r.csv") + " --columns 1,7,标题 --sort 10 --recursive");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Sorting by column 10 orders the rows by title (Alpha, Beta, Gamma), so sub/c.dwg, reached only
  // through --recursive, comes first.
  EXPECT_EQ(contents(out / "r.csv"), os::toCp936("文件名,标题\r\nc.dwg,Alpha\r\nb.dwg,\"Beta, two\"\r\na.dwg,Gamma\r\n"));
  // A CSV report writes no thumbnail image beside it.
  EXPECT_FALSE(fs::exists(out / "a.bmp"));

  // Any other extension gives tab-separated text; --format overrides the extension.
  run = home.run("report " + quote(lib.path()) + " -o " + quote(out / "r.lst") + " --columns 1,10");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Without --recursive sub/c.dwg is absent, and a comma inside a tab-separated value needs no
  // quotes.
  EXPECT_EQ(contents(out / "r.lst"), os::toCp936("文件名\t标题\r\na.dwg\tGamma\r\nb.dwg\tBeta, two\r\n"));
  run = home.run("report " + quote(lib.path()) + " -o " + quote(out / "r.txt") + " --format html --columns 7,1");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Column 7 is the thumbnail: the page links an image beside the report, and that image file is
  // written next to it as well.
  EXPECT_NE(contents(out / "r.txt").find("<img src=\"./a.bmp\" alt=\"a.dwg\" border=\"0\">"), std::string::npos);
  EXPECT_TRUE(fs::exists(out / "a.bmp"));
}

TEST(DrawvaultReport, BadUsageExitsWithTwoAndWritesNothing) {
  dvtest::ToolHome home;
  dvtest::TempDir lib, out;
  dvtest::writeDrawing(lib, "a.dwg", dvtest::ReportDrawing());
  // Every case starts from this bare command, which lacks -o.
  const std::string base = "report " + quote(lib.path());
  // The four cases are no output path, an unknown format, an unknown column number and an unknown
  // sort name.
  for (const std::string& args : {base, base + " -o " + quote(out / "r.csv") + " --format xls",
                                  base + " -o " + quote(out / "r.csv") + " --columns 1,6",
                                  base + " -o " + quote(out / "r.csv") + " --sort Nothing"}) {
    const auto run = home.run(args);
    EXPECT_EQ(run.exitCode, 2) << args << "\n" << run.output;
    EXPECT_NE(run.output.find("usage: drawvault report"), std::string::npos);
  }
  // None of the refused runs created anything in the output folder.
  EXPECT_TRUE(fs::is_empty(out.path()));
  // A report that cannot be written fails with the report's own message.
  const auto run = home.run(base + " -o " + quote(out / "missing" / "r.csv"));
  // Exit code 1, not 2: the command line was valid, and only writing into a folder that does not
  // exist failed.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("Failed to create the report."), std::string::npos) << run.output;
}

}  // namespace
