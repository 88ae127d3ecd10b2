#pragma once
// The window's hold on the thumbnail worker: the tree, the list and the frame never refill
// or close while it runs; they ask it to stop and post their own command again.
//
// The item list provides the real one; until then, and in tests, NoWorker never runs.
// Main thread only.

namespace library {

class WorkerControl {
 public:
  virtual ~WorkerControl() = default;
  virtual bool isRunning() const = 0;
  // Asks the worker to stop; it finishes its current item first.
  virtual void requestStop() = 0;
};

class NoWorker final : public WorkerControl {
 public:
  bool isRunning() const override { return false; }
  void requestStop() override {}
};

// Forwards to the worker installed now; none installed is one that never runs. Lets a view
// hold one reference while the worker behind it changes.
class WorkerSlot final : public WorkerControl {
 public:
  void set(WorkerControl* worker) { worker_ = worker; }
  bool isRunning() const override { return worker_ && worker_->isRunning(); }
  void requestStop() override {
    if (worker_) worker_->requestStop();
  }

 private:
  WorkerControl* worker_ = nullptr;
};

}  // namespace library
