/*
 * Renders a drawing's preview bitmap and places it on the clipboard twice: as generic image data
 * and as BMP bytes under "image/bmp". The parameter dialog runs first unless skipped, and an empty
 * path or a cancel returns false before any rendering.
 */
#include "window/copy_bitmap.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>

#include "library/settings_store.h"
#include "preview/image_export.h"
#include "window/copy_bitmap_parameters_dialog.h"

bool copyPreviewBitmap(QWidget* parent, const std::string& drawingPath, bool skipDialog) {
  if (drawingPath.empty()) return false;
  if (!skipDialog && !runBitmapParametersDialog(parent, true)) return false;
  // The parameters are read after the dialog, so the values written on OK take effect.
  const preview::BitmapParameters p = preview::readBitmapParameters(library::settingsStore().file());
  const QImage image = preview::previewBitmap(drawingPath, p.width, p.height, p.autoSizeColor, p.background);
  if (image.isNull()) return false;
  auto mime = std::make_unique<QMimeData>();
  mime->setImageData(image);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  // The BMP encoding goes into an in-memory buffer, and its bytes become the "image/bmp" entry.
  image.save(&buffer, "BMP");
  mime->setData("image/bmp", bmp);
  QApplication::clipboard()->setMimeData(mime.release());  // the clipboard takes it over
  return true;
}
