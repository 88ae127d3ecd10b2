#include "library/refusal_texts.h"

#include "resources/language.h"

namespace library {

namespace {

constexpr std::uint16_t kEnglish = 0x0409;

struct Text {
  std::string_view chinese;
  std::string_view english;
};

std::string_view pick(const Text& t) {
  return res::currentLanguage().table().langId() == kEnglish ? t.english : t.chinese;
}

std::string fill(std::string_view pattern, std::string_view name) {
  std::string out(pattern);
  for (std::size_t at = out.find("%1"); at != std::string::npos; at = out.find("%1", at + name.size()))
    out.replace(at, 2, name);
  return out;
}

}  // namespace

std::string refusalText(Refusal reason, std::string_view name) {
  static const Text insidePackage{
      "不能修改“%1”：ZIP压缩包中的内容在这里只能浏览和插入。",
      "'%1' cannot be changed: the contents of a ZIP package can only be browsed and inserted here."};
  static const Text editingOff{
      "不能修改“%1”：它在图库之外，而“允许编辑Shell目录”没有打开（Vello.ini 中的 EditShellFolder=1）。",
      "'%1' cannot be changed: it lies outside the library, and editing of shell folders is off "
      "(EditShellFolder=1 in Vello.ini turns it on)."};
  static const Text treeRoot{"不能修改“%1”：它是目录树的根。",
                             "'%1' cannot be changed: it is a root of the folder tree."};
  static const Text fileSystemRoot{"不能修改“%1”：它是一个文件系统的根目录。",
                                   "'%1' cannot be changed: it is the root of a file system."};
  static const Text notHere{"不能在这里修改“%1”。", "'%1' cannot be changed here."};
  switch (reason) {
    case Refusal::None: return {};
    case Refusal::InsidePackage: return fill(pick(insidePackage), name);
    case Refusal::EditingOff: return fill(pick(editingOff), name);
    case Refusal::TreeRoot: return fill(pick(treeRoot), name);
    case Refusal::FileSystemRoot: return fill(pick(fileSystemRoot), name);
    case Refusal::NotHere: return fill(pick(notHere), name);
  }
  return {};
}

std::string renameNeedsDrawingFilterText() {
  static const Text text{"只有在“图块文件(*.dwg)”过滤方式下才能重命名图块。",
                         "Block names can be renamed only while the list shows drawing files (*.dwg)."};
  return std::string(pick(text));
}

}  // namespace library
