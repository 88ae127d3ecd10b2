// Cut, copy and paste of drawings and folders, drops into a folder, and the clipboard forms
// other programs read and write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>

#include "library/clipboard_files.h"
#include "library/transfer_into.h"
#include "library/transfer_record.h"
#include "os/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;
using os::Answer;
using os::ScriptedAnswer;

namespace {

// Creates missing parent folders first, so fixtures can place a file anywhere under the temporary
// folder.
void write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Snapshots a folder as a map from relative path to content, with "<dir>" for folders. The sorted
// map lets whole trees be compared with one equality, including checks that nothing changed.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    out[fs::relative(it->path(), root).string()] = it->is_directory() ? "<dir>" : read(it->path());
  return out;
}

// Each test starts from a library with three drawings, a slide a.sld for a.dwg only, a text file,
// an empty subfolder Old and an empty sibling folder Windows.
class TransferTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so dir_ and prompter_ exist before scope_ is given
  // prompter_ and before the body writes into lib().
  TransferTest() : scope_(prompter_) {
    write(lib() / "Doors" / "a.dwg", "door a");
    write(lib() / "Doors" / "a.sld", "slide a");
    write(lib() / "Doors" / "B.DWG", "door b");
    write(lib() / "Doors" / "c.dwg", "door c");
    write(lib() / "Doors" / "note.txt", "note");
    fs::create_directories(lib() / "Doors" / "Old");
    fs::create_directories(lib() / "Windows");
  }
  fs::path lib() const { return dir_.path() / "lib"; }

  dvtest::TempDir dir_;
  os::ScriptedPrompter prompter_;
  os::ScopedPrompter scope_;
};

// A drawing brings the slide of the same stem, placed right after it. B.DWG brings none because
// none exists, and a non-drawing is taken as it is. A folder is recorded as the single folder
// path.
TEST_F(TransferTest, TakenDrawingsBringTheirSlidesAndAFolderGoesWhole) {
  const auto record = library::takeDrawings(lib() / "Doors", {lib() / "Doors" / "a.dwg", lib() / "Doors" / "B.DWG",
                                                              lib() / "Doors" / "note.txt"}, false);
  EXPECT_FALSE(record.copy);
  EXPECT_FALSE(record.folder);
  EXPECT_EQ(record.sourcePaths, (std::vector<fs::path>{lib() / "Doors" / "a.dwg", lib() / "Doors" / "a.sld",
                                                       lib() / "Doors" / "B.DWG", lib() / "Doors" / "note.txt"}));
  const auto folder = library::takeFolder(lib() / "Doors", true);
  EXPECT_TRUE(folder.folder);
  EXPECT_EQ(folder.sourcePaths, std::vector<fs::path>{lib() / "Doors"});
}

// Moving or copying a folder into itself, trailing separator included, or into its own subfolder
// gives a refusal code that differs for move and copy. Copying into its parent gives the subfolder
// copy code. Doorsx only shares a prefix with Doors, so paths are compared by component, not as
// strings.
TEST_F(TransferTest, FolderPasteIntoItselfItsSubfolderOrParentIsRefusedAndPasteEnabling) {
  const fs::path doors = lib() / "Doors";
  const struct {
    bool copy;
    fs::path target;
    int refusal;
  } cases[] = {
      {false, doors, 61225},          {true, doors, 61226},
      {false, doors / "Old", 61227},  {true, doors / "Old", 61228},
      {true, lib(), 61228},           {true, doors.string() + "/", 61226},
      {true, lib() / "Windows", 0},   {false, lib() / "Doorsx", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string() + (c.copy ? " copy" : " move"));
    EXPECT_EQ(library::folderPasteRefusal(library::takeFolder(doors, c.copy), c.target), c.refusal);
  }
  // The third argument tells whether the target accepts pasting and the fourth whether the tree
  // has focus, which only a folder record needs. Drawings cannot be pasted back into the folder
  // they came from.
  const auto drawings = library::takeDrawings(doors, {doors / "a.dwg"}, false);
  EXPECT_TRUE(library::pasteEnabled(drawings, lib() / "Windows", true, false));
  EXPECT_FALSE(library::pasteEnabled(drawings, doors, true, false)) << "where they came from";
  EXPECT_FALSE(library::pasteEnabled(drawings, lib() / "Windows", false, false)) << "target refuses pasting";
  EXPECT_FALSE(library::pasteEnabled(std::nullopt, lib() / "Windows", true, true)) << "nothing taken";
  const auto folder = library::takeFolder(doors, true);
  EXPECT_FALSE(library::pasteEnabled(folder, lib() / "Windows", true, false)) << "a folder needs the tree's focus";
  EXPECT_TRUE(library::pasteEnabled(folder, lib() / "Windows", true, true));
}

// Three files arrive because a.dwg brings a.sld along; with no name clash the prompter is never
// asked.
TEST_F(TransferTest, CutTwoDrawingsAndPasteMovesThemWithTheirSlides) {
  const auto record = library::takeDrawings(lib() / "Doors", {lib() / "Doors" / "a.dwg", lib() / "Doors" / "c.dwg"}, false);
  const auto result = library::transferInto(record.sourcePaths, lib() / "Windows", os::TransferMode::Move, prompter_);
  EXPECT_FALSE(result.failure);
  EXPECT_EQ(result.arrived.size(), 3u);
  EXPECT_EQ(tree(lib() / "Windows"), (std::map<std::string, std::string>{
                                         {"a.dwg", "door a"}, {"a.sld", "slide a"}, {"c.dwg", "door c"}}));
  EXPECT_FALSE(fs::exists(lib() / "Doors" / "a.dwg"));
  EXPECT_FALSE(fs::exists(lib() / "Doors" / "a.sld"));
  EXPECT_TRUE(prompter_.records().empty());
}

// The clashes are a.dwg and note.txt; c.dwg has none.
TEST_F(TransferTest, OverwrittenDrawingIsKeptAsBakAndOtherAnswersSkipOrChangeNothing) {
  write(lib() / "Windows" / "a.dwg", "old a");
  write(lib() / "Windows" / "a.bak", "older a");
  write(lib() / "Windows" / "note.txt", "old note");
  const std::vector<fs::path> sources{lib() / "Doors" / "a.dwg", lib() / "Doors" / "c.dwg", lib() / "Doors" / "note.txt"};

  // Cancel at the second question: nothing at all happens, not even what had no clash.
  prompter_.queue(ScriptedAnswer::press(Answer::Yes));
  prompter_.queue(ScriptedAnswer::press(Answer::Cancel));
  // Every clash is asked about in source order before anything is written. So a Cancel at the
  // second question leaves the whole library as it was, c.dwg included.
  const auto before = tree(lib());
  auto result = library::transferInto(sources, lib() / "Windows", os::TransferMode::Copy, prompter_);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(tree(lib()), before);
  ASSERT_EQ(prompter_.records().size(), 2u);
  EXPECT_EQ(prompter_.records()[0].stringId, 61361);
  EXPECT_NE(prompter_.records()[0].text.find((lib() / "Windows" / "a.dwg").string()), std::string::npos);

  // Yes overwrites a.dwg and turns the old a.dwg into a.bak, replacing the older one. No keeps the
  // old note.txt, so only two files count as arrived.
  prompter_.queue(ScriptedAnswer::press(Answer::Yes));
  prompter_.queue(ScriptedAnswer::press(Answer::No));
  result = library::transferInto(sources, lib() / "Windows", os::TransferMode::Copy, prompter_);
  EXPECT_FALSE(result.failure);
  EXPECT_EQ(tree(lib() / "Windows"), (std::map<std::string, std::string>{{"a.dwg", "door a"},
                                                                          {"a.bak", "old a"},
                                                                          {"c.dwg", "door c"},
                                                                          {"note.txt", "old note"}}));
  EXPECT_EQ(result.arrived.size(), 2u);
}

// One question is asked for the clashing folder and none for the files inside it. In the merge, an
// overwritten drawing is kept as .bak, a file found only at the target stays, a text file is
// replaced, and the empty Old folder arrives too.
TEST_F(TransferTest, FolderOverAFolderOfTheSameNameAsksAndMergesWithoutLosingItsFiles) {
  write(lib() / "Windows" / "Doors" / "a.dwg", "old a");
  write(lib() / "Windows" / "Doors" / "mine.dwg", "only here");
  write(lib() / "Windows" / "Doors" / "note.txt", "old note");
  prompter_.queue(ScriptedAnswer::press(Answer::Yes));
  const auto result = library::transferInto({lib() / "Doors"}, lib() / "Windows", os::TransferMode::Move, prompter_);
  EXPECT_FALSE(result.failure);
  ASSERT_EQ(prompter_.records().size(), 1u);
  EXPECT_EQ(prompter_.records()[0].stringId, 61415);
  const auto merged = tree(lib() / "Windows" / "Doors");
  EXPECT_EQ(merged.at("a.dwg"), "door a");
  EXPECT_EQ(merged.at("a.bak"), "old a");
  EXPECT_EQ(merged.at("mine.dwg"), "only here");
  EXPECT_EQ(merged.at("note.txt"), "note");
  EXPECT_EQ(merged.at("Old"), "<dir>");
  EXPECT_FALSE(fs::exists(lib() / "Doors")) << "the merged source of a move is gone";
  // Every entry of the merged folder is checked, so no name containing ".~" may be left there.
  for (const auto& [name, content] : merged) EXPECT_EQ(name.find(".~"), std::string::npos) << name;
}

// The unreadable note.txt makes the second copy fail after the user agreed to replace the target's
// note.txt. Folders get mode 0777 so the unprivileged run can still write in them. The run is
// unprivileged because root would read the file whatever its mode.
TEST_F(TransferTest, FailurePartWayRestoresWhatWasPutAsideAndNamesTheFile) {
  write(lib() / "Windows" / "note.txt", "old note");
  ::chmod((lib() / "Doors" / "note.txt").c_str(), 0);
  for (const fs::path& folder : {dir_.path(), lib(), lib() / "Doors", lib() / "Windows"}) ::chmod(folder.c_str(), 0777);
  dvtest::runUnprivileged([&] {
    prompter_.queue(ScriptedAnswer::press(Answer::Yes));
    const auto result = library::transferInto({lib() / "Doors" / "c.dwg", lib() / "Doors" / "note.txt"}, lib() / "Windows",
                                              os::TransferMode::Copy, prompter_);
    // The failure names the source that failed. c.dwg, already copied, stays, while the target's
    // note.txt is back to its old content.
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->path, lib() / "Doors" / "note.txt");
    EXPECT_EQ(result.arrived.size(), 1u);
    EXPECT_EQ(tree(lib() / "Windows"),
              (std::map<std::string, std::string>{{"c.dwg", "door c"}, {"note.txt", "old note"}}));
  });
}

// The paths go out in several formats. Spaces and non-ASCII bytes in URIs are percent-escaped,
// text/uri-list ends each line with CRLF, and the GNOME form starts with a cut or copy line. The
// KDE marker appears only for a cut, plain text and FileName hold only the last path, and a
// four-byte drop effect differs between cut and copy.
TEST(ClipboardFiles, CutAndCopyWriteWhatFileManagersReadWithTheDropEffect) {
  const std::vector<fs::path> paths{"/lib/门窗/a b.dwg", "/lib/门窗/c.dwg"};
  for (bool cut : {true, false}) {
    std::map<std::string, std::string> formats;
    for (const auto& [mime, bytes] : library::clipboardFormatsFor(paths, cut)) formats[mime] = bytes;
    EXPECT_EQ(formats["text/uri-list"],
              "file:///lib/%E9%97%A8%E7%AA%97/a%20b.dwg\r\nfile:///lib/%E9%97%A8%E7%AA%97/c.dwg\r\n");
    EXPECT_EQ(formats["x-special/gnome-copied-files"],
              std::string(cut ? "cut" : "copy") +
                  "\nfile:///lib/%E9%97%A8%E7%AA%97/a%20b.dwg\nfile:///lib/%E9%97%A8%E7%AA%97/c.dwg");
    EXPECT_EQ(formats.count("application/x-kde-cutselection"), cut ? 1u : 0u);
    EXPECT_EQ(formats["text/plain"], "/lib/门窗/c.dwg");
    EXPECT_EQ(formats[library::ownFormat("Preferred DropEffect")], std::string(cut ? "\x02" : "\x05") + std::string(3, '\0'));
    EXPECT_EQ(formats[library::ownFormat("FileName")], std::string("/lib/\xC3\xC5\xB4\xB0/c.dwg") + '\0');
    // The wide name is /lib/门窗/c.dwg, 13 characters, plus a terminator, at two bytes each: (13 +
    // 1) * 2 = 28.
    EXPECT_EQ(formats[library::ownFormat("FileNameW")].size(), (13u + 1u) * 2u);

    // The lookup answers nullopt for absent formats. Both paths come back, so the reader uses a
    // format with several paths rather than the one-path plain text.
    const auto back = library::filesFromClipboard([&](const std::string& mime) -> std::optional<std::string> {
      const auto it = formats.find(mime);
      return it == formats.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    ASSERT_TRUE(back);
    EXPECT_EQ(back->paths, paths);
    EXPECT_EQ(back->cut, cut);
  }
}

// Comment lines, non-file URIs and file URIs naming another host are skipped, localhost counts as
// local, and %20 becomes a space. The KDE or GNOME form supplies the cut flag. Plain text counts
// only as lines of absolute paths, so "hello" together with a remote URI yields nothing.
TEST(ClipboardFiles, WhatOtherProgramsPutThereIsRead) {
  const struct {
    std::map<std::string, std::string> formats;
    std::vector<fs::path> paths;
    bool cut;
  } cases[] = {
      {{{"text/uri-list", "# from a browser\r\nfile:///a/x.dwg\r\nfile://localhost/a/y%20z.dwg\r\nhttp://e/x.dwg\r\n"}},
       {"/a/x.dwg", "/a/y z.dwg"},
       false},
      {{{"text/uri-list", "file:///a/x.dwg\n"}, {"application/x-kde-cutselection", "1"}}, {"/a/x.dwg"}, true},
      {{{"x-special/gnome-copied-files", "cut\nfile:///a/x.dwg"}}, {"/a/x.dwg"}, true},
      {{{"text/plain", "/a/x.dwg\n/a/y.dwg"}}, {"/a/x.dwg", "/a/y.dwg"}, false},
      {{{"text/plain", "hello"}, {"text/uri-list", "file://server/a.dwg"}}, {}, false},
  };
  for (const auto& c : cases) {
    const auto files = library::filesFromClipboard([&](const std::string& mime) -> std::optional<std::string> {
      const auto it = c.formats.find(mime);
      return it == c.formats.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    if (c.paths.empty()) {
      EXPECT_FALSE(files);
      continue;
    }
    ASSERT_TRUE(files);
    EXPECT_EQ(files->paths, c.paths);
    EXPECT_EQ(files->cut, c.cut);
  }
  // An escaped NUL in a file URI gives no path.
  EXPECT_FALSE(library::pathOfFileUri("file:///a%00b"));
}

}  // namespace
