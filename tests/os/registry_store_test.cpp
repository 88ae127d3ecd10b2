// The registry store reads and writes REGEDIT4 text exactly, and never replaces a damaged file.

#include "os/registry_store.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace {

using os::RegistryStore;

// This key and its parents are used by most of the tests below.
constexpr const char* kKey = "HKEY_LOCAL_MACHINE\\Software\\Korvane\\Drawvault";

TEST(RegistryStore, ParsesEscapesNumbersSectionsAndComments) {
  RegistryStore reg;
  // The input begins with a UTF-8 byte-order mark and uses CRLF, and both are accepted. The hex
  // value spans two lines through a trailing backslash. The last section repeats the key path in
  // lower case.
  auto error = reg.parse(
      "\xEF\xBB\xBFREGEDIT4\r\n"
      "; a comment\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Korvane\\Drawvault\\ACAD-1:804]\r\n"
      "\"REGPATH\"=\"\\\\HKEY_LOCAL_MACHINE\\\\Software\"\r\n"
      "\"Say \\\"hi\\\"\"=\"a \\\"quoted\\\" word\"\r\n"
      "@=\"default\"\r\n"
      "\"LOADCTRLS\"=dword:0000000E\r\n"
      "\"Blob\"=hex:01,02,\\\r\n"
      "  03\r\n"
      "[hkey_local_machine\\software\\korvane\\drawvault\\Other]\r\n");
  ASSERT_FALSE(error) << error->line << ": " << error->message;
  const std::string product = std::string(kKey) + "\\ACAD-1:804";
  // Value names match without case, and "\\\\" in the file becomes a single backslash.
  EXPECT_EQ(reg.text(product, "regpath"), "\\HKEY_LOCAL_MACHINE\\Software");
  EXPECT_EQ(reg.text(product, "Say \"hi\""), "a \"quoted\" word");
  // The "@" line is the default value, read with an empty name.
  EXPECT_EQ(reg.text(product, ""), "default");
  // dword values are read as hexadecimal, so 0000000E gives 14.
  EXPECT_EQ(reg.number(product, "LOADCTRLS"), 14u);
  // Hex data is kept as raw text. The continuation is joined to the first line with its leading
  // spaces dropped.
  EXPECT_EQ(std::get<os::RegistryRawValue>(*reg.value(product, "Blob")).text, "hex:01,02,03");
  EXPECT_FALSE(reg.text(product, "LOADCTRLS")) << "a number is not a text";
  // Parents exist; sub-keys come sorted without case and keep their first spelling.
  EXPECT_TRUE(reg.hasKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\KORVANE"));
  EXPECT_EQ(reg.subKeys(kKey), (std::vector<std::string>{"ACAD-1:804", "Other"}));
}

TEST(RegistryStore, WritesTextThatReadsBackTheSame) {
  RegistryStore reg;
  reg.setText(kKey, "ProductName", "Drawvault");
  reg.setText(kKey, "Path", "C:\\dir \"x\"");
  reg.setNumber(std::string(kKey) + "\\Sub", "LOADCTRLS", 6);
  reg.setText(kKey, "", "top");
  // toText writes every parent key as its own section, each after a blank line, with LF line ends
  // and no byte-order mark. Values come in the order they were set, so "@" comes last. Quotes and
  // backslashes are escaped.
  EXPECT_EQ(reg.toText(),
            "REGEDIT4\n"
            "\n[HKEY_LOCAL_MACHINE]\n"
            "\n[HKEY_LOCAL_MACHINE\\Software]\n"
            "\n[HKEY_LOCAL_MACHINE\\Software\\Korvane]\n"
            "\n[HKEY_LOCAL_MACHINE\\Software\\Korvane\\Drawvault]\n"
            "\"ProductName\"=\"Drawvault\"\n"
            "\"Path\"=\"C:\\\\dir \\\"x\\\"\"\n"
            "@=\"top\"\n"
            "\n[HKEY_LOCAL_MACHINE\\Software\\Korvane\\Drawvault\\Sub]\n"
            "\"LOADCTRLS\"=dword:00000006\n");
  RegistryStore again;
  ASSERT_FALSE(again.parse(reg.toText()));
  // Parsing the written text and writing it again gives identical text, so saving and loading do
  // not drift.
  EXPECT_EQ(again.toText(), reg.toText());
}

TEST(RegistryStore, DeletionLinesRemoveKeysAndValues) {
  RegistryStore reg;
  reg.setText(std::string(kKey) + "\\A\\B", "x", "1");
  reg.setText(kKey, "keep", "1");
  reg.setText(kKey, "drop", "1");
  // parse() merges into what the store already holds. "[-key]" deletes the key with all its
  // sub-keys, and "name"=- deletes one value, while "keep" survives.
  ASSERT_FALSE(reg.parse("REGEDIT4\n[-HKEY_LOCAL_MACHINE\\Software\\Korvane\\Drawvault\\A]\n"
                         "[HKEY_LOCAL_MACHINE\\Software\\Korvane\\Drawvault]\n\"drop\"=-\n"));
  EXPECT_FALSE(reg.hasKey(std::string(kKey) + "\\A\\B"));
  EXPECT_TRUE(reg.text(kKey, "keep"));
  EXPECT_FALSE(reg.text(kKey, "drop"));
}

TEST(RegistryStore, DamagedTextIsRefusedWithItsLineAndChangesNothing) {
  struct Case {
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"Windows Registry Editor Version 5.00\n", 1},
      {"REGEDIT4\n\"x\"=\"outside\"\n", 2},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\n", 2},
      {"REGEDIT4\n[Software\\A]\n", 2},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\\\A]\n", 2},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"open\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:123456789\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:zz\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=string\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\" \"y\"\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:01,\\\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\ngarbage\n", 3},
  };
  for (const Case& c : cases) {
    RegistryStore reg;
    // Seeding the store makes an unwanted change visible: a refused parse must leave toText
    // exactly as before, so parsing is all or nothing.
    reg.setNumber(kKey, "n", 1);
    const std::string before = reg.toText();
    auto error = reg.parse(c.text);
    ASSERT_TRUE(error) << c.text;
    EXPECT_EQ(error->line, c.line) << c.text;
    EXPECT_EQ(reg.toText(), before) << c.text;
  }
}

TEST(RegistryStore, SavesAtomicallyAndLoadsBack) {
  ostest::TempFolder home;
  RegistryStore reg;
  reg.setNumber(kKey, "LOADCTRLS", 4);
  // registryFile gives the store's file path inside a given home folder.
  ASSERT_TRUE(reg.save(os::registryFile(home.path())));
  RegistryStore loaded;
  EXPECT_EQ(loaded.load(os::registryFile(home.path())).status, os::RegistryLoadStatus::Ok);
  EXPECT_EQ(loaded.number(kKey, "LOADCTRLS"), 4u);
  // No file yet is an empty registry.
  EXPECT_EQ(loaded.load(home / "none.reg").status, os::RegistryLoadStatus::Ok);
  EXPECT_FALSE(loaded.hasKey(kKey));
}

TEST(RegistryStore, DamagedFileIsKeptAsideAndReported) {
  ostest::TempFolder home;
  const auto file = os::registryFile(home.path());
  ostest::writeBytes(file, "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=broken\n");
  RegistryStore reg;
  auto result = reg.load(file);
  EXPECT_EQ(result.status, os::RegistryLoadStatus::Damaged);
  EXPECT_NE(result.message.find(":3:"), std::string::npos) << result.message;
  EXPECT_EQ(ostest::readBytes(result.keptAside), "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=broken\n");
  EXPECT_FALSE(std::filesystem::exists(file));
  // A second damaged file does not replace the first one kept aside.
  ostest::writeBytes(file, "junk");
  auto second = reg.load(file);
  // Each damaged file gets its own kept-aside path, so an earlier copy is never overwritten.
  EXPECT_NE(second.keptAside, result.keptAside);
  EXPECT_EQ(ostest::readBytes(second.keptAside), "junk");
}

}  // namespace
