#pragma once
// The process-wide preview lock: the thumbnail worker and the block bar's preview worker
// each hold it for a whole run, so that the two never overlap.

#include <mutex>

namespace preview {

std::mutex& previewLock();

}  // namespace preview
