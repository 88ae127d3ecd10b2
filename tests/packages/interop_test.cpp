// Packages exchanged with the tools of a Linux desktop: Info-ZIP zip and unzip, 7-Zip and
// Python's zipfile, both ways. Each test skips itself when its tool is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "os/codepage.h"
#include "os/scripted_prompter.h"
#include "packages/archive_fixture.h"
#include "packages/import_engine.h"
#include "packages/pack_engine.h"
#include "packages/zip_names.h"

namespace fs = std::filesystem;

namespace {

bool have(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Every file and folder below `root`, relative path to content. Names a tool wrote in code
// page 936 rather than UTF-8 are read as such: the test is about the bytes of the data and
// about names that can be read back, not about a tool's choice of encoding on disk.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::string rel = fs::relative(e.path(), root).string();
    if (!isValidUtf8(rel)) rel = os::fromCp936(rel);
    files[rel] = e.is_regular_file() ? dvtest::readBytes(e.path()) : "<dir>";
  }
  return files;
}

std::multiset<std::string> contents(const fs::path& root) {
  std::multiset<std::string> all;
  for (const auto& [name, content] : tree(root)) all.insert(content);
  return all;
}

class InteropTest : public dvtest::ArchiveTest {
 protected:
  void SetUp() override {
    source_ = dir_ / "src";
    dvtest::writeBytes(source_ / "图库" / "门.dwg", dvtest::sampleData(120000, 3));
    dvtest::writeBytes(source_ / "图库" / "readme.txt", "plain text\n");
    dvtest::writeBytes(source_ / "图库" / "阀门" / "球阀.dwg", dvtest::sampleData(80000, 4));
    dvtest::writeBytes(source_ / "图库" / "阀门" / "empty.sld", "");
    fs::create_directories(source_ / "图库" / "空");
  }

  fs::path packOurs(const std::string& password) {
    pkg::PackRequest r;
    r.archive = dir_ / "ours.zip";
    r.paths = {source_ / "图库"};
    r.password = password;
    r.comment = "图库 comment";
    EXPECT_TRUE(pkg::packFiles(r, prompter_).created);
    return r.archive;
  }

  // Imports `archive` with our engine and compares with the source tree.
  void expectImportsExactly(const fs::path& archive, const std::string& password = {}) {
    const fs::path out = dir_ / "imported";
    fs::remove_all(out);
    if (!password.empty()) prompter_.queue(os::ScriptedAnswer::type(password));
    const auto r = pkg::importPackage(archive, out, prompter_);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.files, 4);
    EXPECT_EQ(tree(out), tree(source_));
  }

  fs::path source_;
  os::ScriptedPrompter prompter_;
};

TEST_F(InteropTest, InfoZipUnzipTestsAndExtractsOurPackages) {
  if (!have("unzip")) GTEST_SKIP() << "unzip missing";
  for (const std::string password : {"", "pw"}) {
    SCOPED_TRACE(password);
    const fs::path archive = packOurs(password);
    const std::string pass = password.empty() ? "" : " -P " + password;
    EXPECT_EQ(run("unzip -t" + pass + " " + quoted(archive)), 0);
    const fs::path out = dir_ / ("unzip" + password);
    EXPECT_EQ(run("unzip" + pass + " " + quoted(archive) + " -d " + quoted(out)), 0);
    if (password.empty()) {
      EXPECT_EQ(tree(out), tree(source_));
    } else {
      // Encrypted entries carry no UTF-8 name field (see the container), and unzip turns
      // names of DOS-made entries through its OEM table: compare the data only.
      EXPECT_EQ(contents(out), contents(source_));
    }
    if (!password.empty()) {
      const fs::path wrong = dir_ / "wrong";
      EXPECT_NE(run("unzip -P nope " + quoted(archive) + " -d " + quoted(wrong)), 0);
      // A wrong password passes an entry's one-byte check one time in 256; unzip then writes
      // what it decrypted before the checksum fails. Nothing of the real content may appear.
      const auto real = contents(source_);
      for (const auto& [name, content] : fs::exists(wrong) ? tree(wrong) : std::map<std::string, std::string>{})
        if (content != "<dir>") {
          EXPECT_EQ(real.count(content), 0u) << name;
        }
    }
  }
}

TEST_F(InteropTest, SevenZipTestsAndExtractsOurPackages) {
  if (!have("7z")) GTEST_SKIP() << "7z missing";
  for (const std::string password : {"", "pw"}) {
    SCOPED_TRACE(password);
    const fs::path archive = packOurs(password);
    const std::string pass = " -p" + (password.empty() ? std::string("x") : password);
    EXPECT_EQ(run("7z t -mcp=936" + pass + " " + quoted(archive)), 0);
    const fs::path out = dir_ / ("7z" + password);
    EXPECT_EQ(run("7z x -y -mcp=936" + pass + " -o" + quoted(out) + " " + quoted(archive)), 0);
    EXPECT_EQ(tree(out), tree(source_));
  }
}

TEST_F(InteropTest, PythonZipfileReadsOurPackages) {
  if (!have("python3")) GTEST_SKIP() << "python3 missing";
  for (const std::string password : {"", "pw"}) {
    SCOPED_TRACE(password);
    const fs::path archive = packOurs(password);
    const fs::path out = dir_ / ("py" + password);
    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1], metadata_encoding='cp936')\n"
        "z.setpassword(sys.argv[3].encode() or None)\n"
        "assert z.testzip() is None\n"
        "assert z.comment.decode('cp936') == '图库 comment'\n"
        "z.extractall(sys.argv[2])\n";
    dvtest::writeBytes(dir_ / "read.py", script);
    EXPECT_EQ(run("python3 " + quoted(dir_ / "read.py") + " " + quoted(archive) + " " + quoted(out) + " '" + password + "'"), 0);
    EXPECT_EQ(tree(out), tree(source_));
  }
}

TEST_F(InteropTest, WeImportWhatInfoZipZipWrites) {
  if (!have("zip")) GTEST_SKIP() << "zip missing";
  for (const std::string password : {"", "pw"}) {
    SCOPED_TRACE(password);
    const fs::path archive = dir_ / ("infozip" + password + ".zip");
    const std::string pass = password.empty() ? "" : " -P " + password;
    ASSERT_EQ(run("cd " + quoted(source_) + " && zip -q -r" + pass + " " + quoted(archive) + " 图库"), 0);
    expectImportsExactly(archive, password);
  }
}

TEST_F(InteropTest, WeImportWhatSevenZipWrites) {
  if (!have("7z")) GTEST_SKIP() << "7z missing";
  for (const std::string password : {"", "pw"}) {
    SCOPED_TRACE(password);
    const fs::path archive = dir_ / ("7z" + password + ".zip");
    const std::string pass = password.empty() ? "" : " -p" + password + " -mem=ZipCrypto";
    ASSERT_EQ(run("cd " + quoted(source_) + " && 7z a -tzip" + pass + " " + quoted(archive) + " 图库"), 0);
    expectImportsExactly(archive, password);
  }
}

TEST_F(InteropTest, WeImportWhatPythonWrites) {
  if (!have("python3")) GTEST_SKIP() << "python3 missing";
  const fs::path archive = dir_ / "python.zip";
  const std::string script =
      "import sys, os, zipfile\n"
      "root = sys.argv[1]\n"
      "with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    for folder, dirs, files in os.walk(os.path.join(root, '图库')):\n"
      "        for d in dirs: z.write(os.path.join(folder, d), os.path.relpath(os.path.join(folder, d), root))\n"
      "        for f in files: z.write(os.path.join(folder, f), os.path.relpath(os.path.join(folder, f), root))\n";
  dvtest::writeBytes(dir_ / "write.py", script);
  ASSERT_EQ(run("python3 " + quoted(dir_ / "write.py") + " " + quoted(source_) + " " + quoted(archive)), 0);
  expectImportsExactly(archive);
}

}  // namespace
