#pragma once
// The drawing area of the host window: the current drawing painted by the host's view
// painter, with pan (middle button or Shift with the left), zoom at the cursor (wheel), zoom
// to extents (double click with the middle button, or ZOOM E), selected entities dashed,
// and the cursor's world position. While a prompt asks for a point, a left click answers
// it; while a drag runs (a block following the cursor), every cursor move is sent to it.
//
// Main thread. Installs itself as the host's view for its lifetime.

#include <QWidget>
#include <functional>

#include "cad/host/host.h"
#include "cad/host/input_source.h"
#include "cad/view/view_painter.h"

namespace cadhost {

class DrawingView : public QWidget, public HostView {
 public:
  // `answer` receives the events the view makes for a waiting prompt.
  explicit DrawingView(std::function<void(const InputEvent&)> answer);
  ~DrawingView() override;

  // Told the cursor's UCS position as it moves.
  void setCoordinateListener(std::function<void(const AcGePoint3d&)> fn) { coordinates_ = std::move(fn); }
  // What the waiting prompt asks for (Command when none).
  void setWaitingFor(InputRequest::Kind kind) { waiting_ = kind; }

  void currentView(double& centreX, double& centreY, double& scale, int& width, int& height) override;
  void zoomExtents() override;
  void zoomBy(double factor) override;
  void regen() override { update(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;

 private:
  AcGePoint3d toUcs(const QPointF& pixel) const;
  AcDbObjectId pick(const QPointF& pixel);

  std::function<void(const InputEvent&)> answer_;
  std::function<void(const AcGePoint3d&)> coordinates_;
  ViewTransform view_;
  bool fitted_ = false;
  bool userMoved_ = false;
  bool panning_ = false;
  QPointF last_;
  InputRequest::Kind waiting_ = InputRequest::Command;
  AcDbDatabase* shown_ = nullptr;
};

}  // namespace cadhost
