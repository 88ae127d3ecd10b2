/*
 * Hands out the one process-wide mutex, created on the first call from any thread.
 */
#include "preview/preview_lock.h"

namespace preview {

std::mutex& previewLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace preview
