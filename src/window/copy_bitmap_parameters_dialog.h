#pragma once
// The bitmap parameter dialog "参数设置" of image export: width and height (kept in ratio
// while "锁定宽高比" is on), background colour, use-original, slide source and the rule for
// existing images. For clipboard copying it hides the rule and its OK button reads
// "复制位图(&C)". OK writes the "Bitmap Parameters" of the main settings file. Main thread.

class QWidget;

// True when the user pressed OK (the parameters are then written).
bool runBitmapParametersDialog(QWidget* parent, bool forClipboard);
