#include "host/lisp_handlers.h"

#include "cad/ads.h"
#include "host/host_link.h"

namespace {

// A request is accepted only while the library window has one pending, and only with a
// file name as its first argument; a call typed by hand does nothing.
bool acceptRequest(const resbuf* args) {
  return args && args->restype == RTSTR && args->resval.rstring && hostLink().pendingRequest != 0;
}

int notInThisBuild(const resbuf* args, const char* what) {
  if (acceptRequest(args)) ads_printf("\n%s is not available in this build.", what);
  return ads_retvoid();
}

}  // namespace

int makeNewBlockHandler(const resbuf* args) { return notInThisBuild(args, "Making a new block"); }
int insertBlockHandler(const resbuf* args) { return notInThisBuild(args, "Block insertion"); }
int replaceBlocksHandler(const resbuf* args) { return notInThisBuild(args, "Block replacement"); }
int replaceBlocksByNameHandler(const resbuf* args) {
  return notInThisBuild(args, "Block replacement by name");
}
