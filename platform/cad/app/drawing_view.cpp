/*
 * The drawing view widget paints the current database's strokes, the highlighted and dragged
 * entities, a UCS icon and the crosshair. It converts between pixels, world and UCS points through
 * view_ and the host's UCS matrices, and turns mouse, wheel, menu and drop events into InputEvents
 * for the answer_ callback, depending on the input kind last set by setWaitingFor. The view stays
 * fitted to the drawing's extents until the user zooms or pans, and is fitted again whenever
 * another database becomes current. The widget registers itself with the Host while it exists.
 */
#include "cad/app/drawing_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "cad/db/database.h"

namespace cadhost {
namespace {

// How near the cursor an object must pass to be picked, and half the pick box's side.
constexpr double kPickPixels = 6;

// The drawings among the local files a drag carries.
std::vector<std::string> droppedDrawings(const QMimeData* data) {
  std::vector<std::string> files;
  // Null mime data, or data without URLs, gives an empty list, which the drag handlers read as a
  // refusal.
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  return DropTargets::drawingFiles(files);
}

}  // namespace

DrawingView::DrawingView(std::function<void(const InputEvent&)> answer) : answer_(std::move(answer)) {
  setMinimumSize(400, 300);
  // Tracking delivers mouseMoveEvent without a button held, so the crosshair and coordinate
  // display follow the cursor.
  setMouseTracking(true);
  // paintEvent fills the whole rectangle black first, so Qt need not clear the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAcceptDrops(true);
  // The destructor sets the Host's view back to null.
  Host::instance().setView(this);
}

DrawingView::~DrawingView() { Host::instance().setView(nullptr); }

void DrawingView::setWaitingFor(InputRequest::Kind kind, std::vector<PromptOption> options) {
  waiting_ = kind;
  options_ = std::move(options);
  update();
}

QPointF DrawingView::pixelOf(const AcGePoint3d& ucs) {
  // The view is fitted on first use, so a conversion asked for before any resize or paint does not
  // use an unset view_.
  if (!fitted_) zoomExtents();
  return view_.toPixel(Host::instance().ucsToWorld().apply(ucs));
}

void DrawingView::showCursorAt(const AcGePoint3d& ucs) {
  crosshair_ = Host::instance().ucsToWorld().apply(ucs);
  if (coordinates_) coordinates_(ucs);
  update();
}

void DrawingView::currentView(double& cx, double& cy, double& scale, int& width, int& height) {
  if (!fitted_) zoomExtents();
  cx = view_.centreX;
  cy = view_.centreY;
  scale = view_.scale;
  width = view_.width;
  height = view_.height;
}

void DrawingView::zoomExtents() {
  AcDbDatabase* db = Host::instance().currentDatabase();
  AcDbExtents ext = db ? strokeExtents(drawingStrokes(*db)) : AcDbExtents();
  view_ = ViewTransform::fit(ext, width(), height());
  // With no database or no valid extents the scale falls back to the smaller window side over 100:
  // an 800x600 window gives 6.
  if (!ext.isValid()) view_.scale = std::min(width(), height()) / 100.0;
  fitted_ = true;
  // Clearing userMoved_ lets later resizes fit the view again.
  userMoved_ = false;
  update();
}

void DrawingView::zoomBy(double factor) {
  userMoved_ = true;
  // Zooms about the window's centre and marks the view as moved by the user, so resizes stop
  // refitting it.
  view_.zoomAt(QPointF(width() / 2.0, height() / 2.0), factor);
  update();
}

void DrawingView::resizeEvent(QResizeEvent*) {
  // The size is kept at least 1 even when the widget is collapsed to zero.
  view_.width = std::max(1, width());
  view_.height = std::max(1, height());
  // Until the user zooms or pans, the drawing stays fitted to the window.
  if (!userMoved_) zoomExtents();
}

void DrawingView::paintEvent(QPaintEvent*) {
  AcDbDatabase* db = Host::instance().currentDatabase();
  // Another drawing became current: show it whole.
  if (db != shown_) {
    shown_ = db;
    zoomExtents();
  }
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (!db) return;
  Host& host = Host::instance();
  // Both the pre-selection and the set being selected are highlighted.
  std::set<AcDbObjectId> lit(host.pickfirst().begin(), host.pickfirst().end());
  lit.insert(host.beingSelected().begin(), host.beingSelected().end());
  PaintOptions options;
  options.highlighted = &lit;
  options.antialias = true;
  const DragPreview& drag = host.dragPreview();
  // Dragged entities are passed only while a drag is active; otherwise the list is empty and the
  // matrix goes unused.
  paintStrokes(p, shownStrokes(*db, host.hiddenEntities(), drag.active ? drag.entities : std::vector<AcDbObjectId>(),
                               drag.matrix),
               view_, options);
  // The UCS icon at the world origin.
  QPointF o = view_.toPixel(AcGePoint3d());
  p.setPen(QColor(90, 100, 110));
  // Screen Y grows downward, so the second arm, drawn at minus 30 pixels, points up as the Y axis.
  p.drawLine(o, o + QPointF(30, 0));
  p.drawLine(o, o - QPointF(0, 30));
  // The crosshair with its pick box while a point is asked for.
  if (crosshair_ && (waiting_ == InputRequest::Point || waiting_ == InputRequest::Drag)) {
    const QPointF c = view_.toPixel(*crosshair_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(230, 230, 230));
    p.drawLine(QPointF(0, c.y()), QPointF(width(), c.y()));
    p.drawLine(QPointF(c.x(), 0), QPointF(c.x(), height()));
    // An 8-pixel box here, while object selection below draws a 12-pixel box (twice kPickPixels).
    p.drawRect(QRectF(c - QPointF(4, 4), QSizeF(8, 8)));
  }
  // The pick box alone while objects are being selected.
  if (crosshair_ && waiting_ == InputRequest::Objects) {
    const QPointF c = view_.toPixel(*crosshair_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(230, 230, 230));
    p.drawRect(QRectF(c - QPointF(kPickPixels, kPickPixels), QSizeF(2 * kPickPixels, 2 * kPickPixels)));
  }
}

AcGePoint3d DrawingView::toUcs(const QPointF& pixel) const {
  // Pixel to world through view_, then world to UCS through the host's matrix.
  return Host::instance().worldToUcs().apply(view_.toWorld(pixel));
}

AcDbObjectId DrawingView::pick(const QPointF& pixel) {
  AcDbDatabase* db = Host::instance().currentDatabase();
  if (!db) return {};
  // The entity with a stroke point or segment within a few pixels.
  AcDbObjectId best;
  // Only a stroke strictly nearer than kPickPixels can win; the nearest wins, and on a tie the
  // earlier stroke is kept.
  double bestDist = kPickPixels;
  for (const Stroke& s : shownStrokes(*db, Host::instance().hiddenEntities(), {}, AcGeMatrix3d())) {
    const std::size_t n = s.points.size();
    for (std::size_t i = 0; i < n; ++i) {
      // The index wraps, so the last point joins back to the first; a one-point stroke gives a
      // zero-length segment, whose distance is to that point.
      QPointF a = view_.toPixel(s.points[i]), b = view_.toPixel(s.points[(i + 1) % n]);
      QPointF d = b - a;
      double len2 = d.x() * d.x() + d.y() * d.y();
      // The cursor is projected onto the segment and clamped to its ends: with a=(0,0), b=(10,0)
      // and the cursor at (15,3), t=1.5 clamps to 1, q=(-5,-3), and the distance of about 5.83 is
      // under 6, so it picks.
      double t = len2 > 0 ? std::clamp(((pixel - a).x() * d.x() + (pixel - a).y() * d.y()) / len2, 0.0, 1.0) : 0;
      QPointF q = a + d * t - pixel;
      double dist = std::hypot(q.x(), q.y());
      if (dist < bestDist) {
        bestDist = dist;
        best = s.entity;
      }
    }
  }
  return best;
}

void DrawingView::mousePressEvent(QMouseEvent* e) {
  last_ = e->position();
  // The middle button, or Shift with the left button, pans until the button is released.
  if (e->button() == Qt::MiddleButton || (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier))) {
    panning_ = true;
    return;
  }
  // Right-click offers the answers menu at every prompt except the command prompt.
  if (e->button() == Qt::RightButton && waiting_ != InputRequest::Command) {
    offerAnswers(e->globalPosition().toPoint());
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  if (waiting_ == InputRequest::Point || waiting_ == InputRequest::Drag) {
    answer_(InputEvent::makePoint(InputEvent::Point, toUcs(e->position())));
    return;
  }
  if (waiting_ == InputRequest::Objects) {
    // The object under the pick box is selected; a click beside every object is a point,
    // which the prompt reads as the user's typed point.
    const AcDbObjectId id = pick(e->position());
    if (id.isNull()) return answer_(InputEvent::makePoint(InputEvent::Point, toUcs(e->position())));
    InputEvent picked = InputEvent::make(InputEvent::Objects);
    picked.objects.push_back(id);
    answer_(picked);
    return;
  }
  if (waiting_ == InputRequest::Command) {
    // Picking at the command prompt toggles the entity in the pre-selection.
    auto& set = Host::instance().pickfirst();
    AcDbObjectId id = pick(e->position());
    // A click beside every entity clears the whole pre-selection.
    if (id.isNull()) set.clear();
    else if (auto it = std::find(set.begin(), set.end(), id); it != set.end()) set.erase(it);
    else set.push_back(id);
    update();
  }
}

void DrawingView::mouseMoveEvent(QMouseEvent* e) {
  if (panning_) {
    userMoved_ = true;
    view_.panBy(e->position() - last_);
    last_ = e->position();
    update();
    return;
  }
  // Kept in world coordinates, like showCursorAt, so a pan or zoom moves it with the drawing.
  crosshair_ = view_.toWorld(e->position());
  // During a drag every move is sent as a Drag event; point and object prompts only repaint.
  if (waiting_ == InputRequest::Drag) answer_(InputEvent::makePoint(InputEvent::Drag, toUcs(e->position())));
  else if (waiting_ == InputRequest::Point || waiting_ == InputRequest::Objects) update();
  if (coordinates_) coordinates_(toUcs(e->position()));
}

// Offers Enter, Cancel and the prompt's keywords; a dismissed menu answers nothing, and a chosen
// keyword is sent as typed text.
void DrawingView::offerAnswers(const QPoint& globalPos) {
  QMenu menu(this);
  QAction* enter = menu.addAction(tr("Enter"));
  QAction* cancel = menu.addAction(tr("Cancel"));
  if (!options_.empty()) menu.addSeparator();
  std::vector<std::pair<QAction*, std::string>> keywords;
  for (const PromptOption& o : options_) keywords.emplace_back(menu.addAction(QString::fromStdString(o.label)), o.keyword);
  QAction* chosen = menu.exec(globalPos);
  if (!chosen) return;
  if (chosen == enter) return answer_(InputEvent::make(InputEvent::Enter));
  if (chosen == cancel) return answer_(InputEvent::make(InputEvent::Cancel));
  for (auto& [action, keyword] : keywords)
    if (action == chosen) return answer_(InputEvent::makeText(keyword));
}

void DrawingView::mouseReleaseEvent(QMouseEvent*) { panning_ = false; }

void DrawingView::dragEnterEvent(QDragEnterEvent* e) {
  // A drag carrying no drawing file is refused, so it can never be dropped here.
  if (droppedDrawings(e->mimeData()).empty()) return e->ignore();
  e->setDropAction(Qt::CopyAction);
  e->accept();
}

void DrawingView::dragMoveEvent(QDragMoveEvent* e) {
  if (droppedDrawings(e->mimeData()).empty()) return e->ignore();
  crosshair_ = view_.toWorld(e->position());
  if (coordinates_) coordinates_(toUcs(e->position()));
  e->setDropAction(Qt::CopyAction);
  e->accept();
}

void DrawingView::dropEvent(QDropEvent* e) {
  const std::vector<std::string> files = droppedDrawings(e->mimeData());
  if (files.empty()) return e->ignore();
  // On the XY plane of the current UCS, where a typed X,Y would put it.
  AcGePoint3d at = toUcs(e->position());
  at.z = 0;
  Host& host = Host::instance();
  // Queued: the insertion may ask questions, which must not wait inside the drag's delivery.
  if (!host.drop(files, host.ucsToWorld().apply(at))) return e->ignore();
  e->setDropAction(Qt::CopyAction);
  e->accept();
}

void DrawingView::mouseDoubleClickEvent(QMouseEvent* e) {
  // Double-clicking the middle button shows the whole drawing again.
  if (e->button() == Qt::MiddleButton) zoomExtents();
}

void DrawingView::wheelEvent(QWheelEvent* e) {
  // One wheel notch is 120 units: one notch up zooms by 1.25, two by 1.5625, one down by 0.8,
  // about the cursor.
  const double steps = e->angleDelta().y() / 120.0;
  userMoved_ = true;
  view_.zoomAt(e->position(), std::pow(1.25, steps));
  update();
}

}  // namespace cadhost
