#pragma once
// The drawing area of the host window: the current drawing painted by the host's view
// painter, with pan (middle button or Shift with the left), zoom at the cursor (wheel), zoom
// to extents (double click with the middle button, or ZOOM E), selected entities dashed,
// and the cursor's world position. At the command prompt a left click adds the object under
// the cursor to the pre-selection (or takes it out again). While a prompt asks for a point,
// a left click answers it; at "Select objects:" it selects the object under the pick box (a
// click beside every object answers with the point). While a drag runs (a block following
// the cursor), every cursor move is sent to it and the dragged objects are drawn where the
// program's drag function puts them. Objects a program hid are left out. A right click while
// a prompt waits offers Enter, Cancel and the prompt's options. The view takes no keys: a
// click in it gives the keyboard to the command line.
//
// Main thread. Installs itself as the host's view for its lifetime.

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "cad/host/host.h"
#include "cad/app/prompt_options.h"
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
  // What the waiting prompt asks for (Command when none) and the options it offers.
  void setWaitingFor(InputRequest::Kind kind, std::vector<PromptOption> options = {});
  // Puts the crosshair at a UCS point, as a cursor move would (a script moves it so).
  void showCursorAt(const AcGePoint3d& ucs);
  // Where a UCS point lies in the view, in pixels (a script clicks there).
  QPointF pixelOf(const AcGePoint3d& ucs);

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
  void dragEnterEvent(QDragEnterEvent*) override;
  void dragMoveEvent(QDragMoveEvent*) override;
  void dropEvent(QDropEvent*) override;

 private:
  AcGePoint3d toUcs(const QPointF& pixel) const;
  AcDbObjectId pick(const QPointF& pixel);
  void offerAnswers(const QPoint& globalPos);

  std::function<void(const InputEvent&)> answer_;
  std::function<void(const AcGePoint3d&)> coordinates_;
  ViewTransform view_;
  bool fitted_ = false;
  bool userMoved_ = false;
  bool panning_ = false;
  QPointF last_;
  InputRequest::Kind waiting_ = InputRequest::Command;
  std::vector<PromptOption> options_;
  std::optional<AcGePoint3d> crosshair_;  // world
  AcDbDatabase* shown_ = nullptr;
};

}  // namespace cadhost
