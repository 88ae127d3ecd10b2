#pragma once
// Texts of the package commands that have no string-table entry (the dialogs carried them).

namespace pkgtext {

constexpr const char* kErrorLine = "%s\nLine: %d, File: %s";
constexpr const char* kArchiveSourceName = "MyZipArchive";
constexpr const char* kPacked = " 共 %d 个文件打包成功。";
constexpr const char* kImported = "成功导入 %d 个文件。";
constexpr const char* kPasswordsDiffer = "两次输入的密码不一致。";
constexpr const char* kOpenFailedContinue =
    "打开 '%1' 失败，继续？\n点击“是”按钮继续，或者“否”终止当前操作。";
// Import refuses names that would land outside the target folder.
constexpr const char* kUnsafeName = "文件名 '%1' 指向目标文件夹以外，已跳过。";
constexpr const char* kPasswordTitle = "需要密码";
constexpr const char* kArchiveLabel = "压缩包:";
constexpr const char* kPasswordLabel = "密码(&P):";
constexpr const char* kFilterTexts[3] = {"所有文件 (*.*)", "只有*.dwg文件", "*.dwg文件及其同名幻灯片文件"};

}  // namespace pkgtext
