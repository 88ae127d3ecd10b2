#pragma once
// The library window: the frame around the library tree and the item list.
//
// A top-level window made by the document template; it owns its document and deletes
// itself when closed. It carries the marker value 0xEFFFF in its "userData" property so that
// the QQ command can find an open library window instead of opening a second one.

#include <QMainWindow>
#include <memory>

class CZIRUdaDoc;
class QSplitter;

class CMainFrame : public QMainWindow {
 public:
  static constexpr unsigned kMarker = 0xEFFFF;
  static constexpr const char* kMarkerProperty = "userData";

  explicit CMainFrame(std::unique_ptr<CZIRUdaDoc> doc);
  ~CMainFrame() override;

  CZIRUdaDoc& document() { return *doc_; }

  // Runs a menu command by id later, from the event loop, as a posted command message.
  void postCommand(int id);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void onCommand(int id);

  std::unique_ptr<CZIRUdaDoc> doc_;
  QSplitter* splitter_;
};
