#pragma once
// Copy bitmap: the preview bitmap of a drawing, made with the "Bitmap Parameters" (asked
// first in the parameter dialog's clipboard form unless `skipDialog`), put on the clipboard
// as an image (also as "image/bmp"). Main thread.

#include <string>

class QWidget;

// True when an image was put on the clipboard; false when the user cancelled or the
// drawing has no picture.
bool copyPreviewBitmap(QWidget* parent, const std::string& drawingPath, bool skipDialog);
