// DXF parts are library drawings: their version comes from the header's $ACADVER, and the
// reader never takes their text for a drawing's preview directory or block record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "drawing/drawing_file_reader.h"
#include "drawing/dxf_version.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

// A text DXF header with a leading 999 comment group; dxfVersion must find the AC1021 value line
// of $ACADVER, and the $HANDSEED group after it must not disturb the result.
const std::string kHeader = "999\ndxflib 2.2.0.0\n  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1021\n  9\n$HANDSEED\n  5\nFFFF\n";

TEST(DxfVersion, HeaderVariableOfTextAndBinaryDxf) {
  // Each case gives the raw bytes, whether looksLikeDxf accepts them, and the number dxfVersion
  // returns; that number is 0 both for non-DXF bytes and for accepted files with no usable
  // $ACADVER. The two binary cases differ in group code width, two bytes in the first and one byte
  // in the second, and both must yield the version. "SECTIONS" is rejected, so the marker line
  // must match exactly.
  const struct {
    std::string bytes;
    bool dxf;
    int version;
  } cases[] = {
      {kHeader + "  0\nENDSEC\n", true, 1021},
      {"  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n", true, 1009},
      // R11 and earlier wrote no version: still a DXF, but of no known version.
      {"  0\nSECTION\n  2\nHEADER\n  9\n$INSBASE\n 10\n0.0\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n", true, 0},
      {"  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015", true, 0},  // the value's line is cut
      {"  0\nSECTION\n  2\nENTITIES\n  9\n$ACADVER\n  1\nAC1015\n", true, 0},  // not in the header
      {"AutoCAD Binary DXF\r\n\x1a\0"s + "\0\0SECTION\0\x02\0HEADER\0\x09\0$ACADVER\0\x01\0AC1015\0"s, true, 1015},
      {"AutoCAD Binary DXF\r\n\x1a\0"s + "\0SECTION\0\x02HEADER\0\x09$ACADVER\0\x01" "AC1009\0"s, true, 1009},
      {"hello\nworld\n", false, 0},
      {"  0\nSECTIONS\n", false, 0},
      {"AC1015 is a stamp, not a DXF", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 40));
    EXPECT_EQ(dwg::looksLikeDxf(c.bytes), c.dxf);
    EXPECT_EQ(dwg::dxfVersion(c.bytes), c.version);
  }
}

TEST(DxfVersion, ReaderGivesTheVersionAndNeitherPictureNorRecordNorWrite) {
  dvtest::TempDir dir;
  const auto part = dir / "relay.dxf";
  std::string text = kHeader + "  0\nENDSEC\n  0\nEOF\n";
  std::ofstream(part, std::ios::binary) << text;
  dwg::DrawingFileReader reader(dwg::DrawingMessages::silent());
  // Even a ReadWrite open returns the $ACADVER version, and the checks below show that a DXF gives
  // no preview and no header data and that writeHeaderData is refused with NotSupported.
  ASSERT_EQ(reader.open(part, dwg::OpenMode::ReadWrite), 1021);
  EXPECT_TRUE(reader.isDxf());
  EXPECT_EQ(reader.releaseName(), "R2007");
  EXPECT_EQ(reader.previewStatus(), dwg::PreviewStatus::Absent);
  EXPECT_TRUE(reader.previewDirectory().empty());
  EXPECT_TRUE(reader.previewBitmap().isNull());
  EXPECT_TRUE(reader.readHeaderData().empty());
  EXPECT_EQ(reader.writeHeaderData(std::string(80, 'x')), dwg::HeaderWriteStatus::NotSupported);
  reader.close();
  // Reading the file back byte for byte after close shows that neither the ReadWrite open nor the
  // refused write changed it.
  std::ifstream in(part, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text) << "the part was written to";

  const std::filesystem::path corpus = std::filesystem::path(DV_CORPUS_DIR) / "dxf";
  // The corpus check runs only when DV_CORPUS_DIR has a dxf subfolder; without it the rest of the
  // test is skipped, not failed.
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  // Each corpus file is opened by a fresh reader, and its version must come from the header like
  // the hand-made part's.
  for (const auto& [file, version] : {std::pair{"fv13.dxf", 1015}, {"ve16.dxf", 1021}, {"Relay-2p2w.dxf", 1021}}) {
    dwg::DrawingFileReader corpusReader(dwg::DrawingMessages::silent());
    EXPECT_EQ(corpusReader.open(corpus / file), version) << file;
    EXPECT_TRUE(corpusReader.isDxf()) << file;
  }
}

}  // namespace
