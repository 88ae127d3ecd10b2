/*
 * Holds every option-sheet text as a Chinese and English pair, indexed by the `Text` enum, and
 * picks one of the two by the language id.
 */
#include "window/options_sheet_texts.h"

namespace options {

namespace {

struct Pair {
  const char* chinese;
  const char* english;
};

// Entries must stay in the enum's order: a pair's index is the numeric value of its `Text`.
constexpr Pair kTexts[] = {
    {"选项", "Options"},
    {"常规", "General"},
    {"预览", "Preview"},
    {"位置", "Location"},
    {"最大历史文件夹列表数目(&H):", "Maximum number of folders in the &history list:"},
    {"在ACAD中按模态方式启动'Drawvault'(&M)", "Start 'Drawvault' &modally in the CAD host"},
    {"当AutoCAD启动时自动加载'炸开'反应器(&L)", "&Load the 'explode' reactor when the CAD host starts"},
    {"当插入图块时出现图块名冲突(&W)，", "&When a block name clashes on inserting,"},
    {"询问", "ask"},
    {"自动更名，名称后面加上序号", "rename automatically, adding a number to the name"},
    {"直接覆盖", "overwrite"},
    {"插入完图块立即返回到图库管理主界面(&R)", "&Return to the library window after inserting a block"},
    {"宽度(&W):", "&Width:"},
    {"高度(&H):", "&Height:"},
    {"锁定宽高比(&F)", "&Fix the width-to-height ratio"},
    {"背景色(&B):", "&Background colour:"},
    {"我的电脑(&C)", "My &Computer"},
    {"网上邻居(&N)", "&Network"},
    {"我的文档(&D)", "My &Documents"},
    {"图库服务器(&L)", "&Library servers"},
    {"&ZIP压缩包", "&ZIP packages"},
    {"使用同名的幻灯片文件(*.&sld)作为缩略图", "Use the same-named &slide file (*.sld) as the thumbnail"},
    {"允许编辑Shell目录(&F)", "Allow editing shell &folders"},
    {"我的图库(&L):", "My &library:"},
    {"AutoCAD", "AutoCAD"},
    {"当AutoCAD启动时自动加载", "Load automatically when the CAD host starts"},
    {"已安装(&I):", "&Installed:"},
    {"产品名称", "Product name"},
    {"语言", "Language"},
    {"版本", "Release"},
    {"位置", "Location"},
    {"历史文件夹列表数目在1和99之间。", "The number of history folders must be between 1 and 99."},
    {"确定", "OK"},
    {"取消", "Cancel"},
};
// Stops the build when an entry is added to or removed from only one of the table and the enum.
static_assert(std::size(kTexts) == static_cast<std::size_t>(Text::Count));

}  // namespace

std::string text(Text id, std::uint16_t langId) {
  const Pair& p = kTexts[static_cast<std::size_t>(id)];
  // Only the low ten bits, the primary language, are compared: 0x0409 and 0x0809 both give
  // English, while 0x0804 or any other language gives Chinese.
  return (langId & 0x3FF) == 0x09 ? p.english : p.chinese;
}

}  // namespace options
