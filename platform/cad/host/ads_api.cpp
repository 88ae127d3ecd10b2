// The host's function interface, implemented on the Host.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "cad/acrx.h"
#include "cad/ads.h"
#include "cad/host/host.h"
#include "cad/host/command_arguments.h"
#include "os/ascii_text.h"

using cadhost::Host;
using cadhost::LispResult;

// ---- result buffers ----

namespace {
// Whether a buffer of this type owns a text: RTSTR, and the text ranges of DXF group codes.
bool holdsText(short t) {
  // ads_relrb and ads_setrbstr free rstring only for these types. Any other type's union is never
  // treated as a pointer. The ranges must match the text test in ads_buildlist.
  return t == RTSTR || t == -4 || (t >= 0 && t <= 9) || (t >= 100 && t <= 109) || (t >= 300 && t <= 309) ||
         (t >= 1000 && t <= 1009);
}
}  // namespace

resbuf* ads_newrb(int type) {
  // calloc zeroes the buffer, so rbnext and rstring start null; freeing a text buffer whose text
  // was never set frees a null pointer.
  auto* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
  if (rb) rb->restype = static_cast<short>(type);
  return rb;
}

// Frees the whole chain, its texts included. A null list is accepted, and the result is always
// RTNORM.
int ads_relrb(resbuf* rb) {
  while (rb) {
    resbuf* next = rb->rbnext;
    if (holdsText(rb->restype)) std::free(rb->resval.rstring);
    std::free(rb);
    rb = next;
  }
  return RTNORM;
}

void ads_setrbstr(resbuf* rb, const std::string& text) {
  if (!rb) return;
  // The old text is freed before the buffer is retyped to RTSTR. If malloc fails, rstring is left
  // null.
  if (holdsText(rb->restype)) std::free(rb->resval.rstring);
  rb->restype = RTSTR;
  rb->resval.rstring = static_cast<char*>(std::malloc(text.size() + 1));
  if (rb->resval.rstring) std::memcpy(rb->resval.rstring, text.c_str(), text.size() + 1);
}

void ResbufDeleter::operator()(resbuf* rb) const { ads_relrb(rb); }

// ---- LISP functions ----

namespace {
// Functions belong to the application whose message the host is delivering.
cadhost::Module* callingModule() { return Host::instance().receivingModule(); }

LispResult* currentResult() {
  auto* inv = Host::instance().invocation();
  return inv ? &inv->result : nullptr;
}
}  // namespace

int ads_defun(const char* name, short code) {
  auto* doc = Host::instance().currentDocument();
  auto* module = callingModule();
  if (!doc || !module || !name || !*name) return RTERROR;
  // Names are stored upper-cased, so "myfn" and "MYFN" are one function. Defining a name again
  // replaces the entry, even one that belongs to another module.
  doc->functions()[os::upperAscii(name ? name : "")] = cadhost::LispFunction{module, code};
  return RTNORM;
}

int ads_undef(const char* name, short code) {
  auto* doc = Host::instance().currentDocument();
  if (!doc || !name) return RTERROR;
  auto& fns = doc->functions();
  auto it = fns.find(os::upperAscii(name ? name : ""));
  // Removal needs both the name and the code given at definition; a mismatch leaves the function
  // defined.
  if (it == fns.end() || it->second.code != code) return RTERROR;
  fns.erase(it);
  return RTNORM;
}

int ads_getfuncode() {
  auto* inv = Host::instance().invocation();
  return inv ? inv->code : RTERROR;
}

// Builds a new list on every call, and the caller frees it with ads_relrb. Integers within the
// short range become RTSHORT and others RTLONG, so 40000 gives RTLONG. Any other argument kind
// becomes RTNIL.
resbuf* ads_getargs() {
  auto* inv = Host::instance().invocation();
  if (!inv) return nullptr;
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (const auto& a : inv->args) {
    resbuf* rb = nullptr;
    if (auto s = std::get_if<std::string>(&a)) {
      rb = ads_newrb(RTSTR);
      ads_setrbstr(rb, *s);
    } else if (auto i = std::get_if<int>(&a)) {
      bool small = *i >= -32768 && *i <= 32767;
      rb = ads_newrb(small ? RTSHORT : RTLONG);
      if (small) rb->resval.rint = static_cast<short>(*i);
      else rb->resval.rlong = *i;
    } else if (auto d = std::get_if<double>(&a)) {
      rb = ads_newrb(RTREAL);
      rb->resval.rreal = *d;
    } else if (std::holds_alternative<cadhost::LispT>(a)) {
      rb = ads_newrb(RTT);
    } else {
      rb = ads_newrb(RTNIL);
    }
    *tail = rb;
    // Keeping a pointer to the last link appends in argument order without walking the list.
    tail = &rb->rbnext;
  }
  return head;
}

// Each call replaces the invocation's result, so the last ret call before returning wins. Outside
// an invocation it returns RTERROR.
static int setResult(LispResult::Kind kind, int number = 0, std::string text = {}) {
  LispResult* r = currentResult();
  if (!r) return RTERROR;
  *r = LispResult{kind, number, std::move(text)};
  return RTNORM;
}

int ads_retvoid() { return setResult(LispResult::Void); }
int ads_retnil() { return setResult(LispResult::Nil); }
int ads_rett() { return setResult(LispResult::T); }
int ads_retstr(const char* s) { return setResult(LispResult::Text, 0, s ? s : ""); }
int ads_retint(int i) { return setResult(LispResult::Int, i); }
int ads_fail(const char* message) {
  // ads_fail reports RTNORM whether or not a result could be stored.
  setResult(LispResult::Error, 0, message ? message : "");
  return RTNORM;
}

// ---- command line ----

int ads_printf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list ap2;
  va_copy(ap2, ap);
  // The first pass only measures the length. A va_list cannot be reused after vsnprintf consumes
  // it, which is why ap2 is copied beforehand for the second pass.
  int n = std::vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  if (n < 0) {
    va_end(ap2);
    return RTERROR;
  }
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), format, ap2);
  va_end(ap2);
  // The terminator is left out of the printed view.
  Host::instance().print(std::string_view(buf.data(), static_cast<size_t>(n)));
  return RTNORM;
}

int ads_cmd(const resbuf* args) {
  std::deque<cadhost::InputEvent> events;
  // The list ends at RTNONE or at a null link. One unconvertible argument rejects the whole list
  // before any command runs.
  for (const resbuf* rb = args; rb && rb->restype != RTNONE; rb = rb->rbnext) {
    auto e = cadhost::commandArgument(rb->restype, rb->resval);
    if (!e) return RTERROR;
    events.push_back(std::move(*e));
  }
  // An empty list succeeds without running a command.
  if (events.empty()) return RTNORM;
  return Host::instance().command(std::move(events));
}

// ---- system variables ----

int ads_getvar(const char* name, resbuf* result) {
  if (!name || !result) return RTERROR;
  auto v = Host::instance().sysvars().get(name);
  if (!v) return RTERROR;
  // The result is a single buffer, so any link the caller left in it is dropped, not freed.
  result->rbnext = nullptr;
  if (auto i = std::get_if<int>(&*v)) {
    result->restype = RTSHORT;
    result->resval.rint = static_cast<short>(*i);
  } else if (auto d = std::get_if<double>(&*v)) {
    result->restype = RTREAL;
    result->resval.rreal = *d;
  } else if (auto s = std::get_if<std::string>(&*v)) {
    result->restype = RTNONE;  // no text to free yet
    ads_setrbstr(result, *s);
  } else {
    const auto& p = std::get<cadhost::Point3>(*v);
    result->restype = RT3DPOINT;
    result->resval.rpoint[0] = p.x;
    result->resval.rpoint[1] = p.y;
    result->resval.rpoint[2] = p.z;
  }
  return RTNORM;
}

int ads_setvar(const char* name, const resbuf* value) {
  if (!name || !value) return RTERROR;
  cadhost::SysVarValue v;
  switch (value->restype) {
    case RTSHORT: v = static_cast<int>(value->resval.rint); break;
    case RTLONG: v = static_cast<int>(value->resval.rlong); break;
    case RTREAL: v = value->resval.rreal; break;
    case RTSTR: v = std::string(value->resval.rstring ? value->resval.rstring : ""); break;
    case RTPOINT:
    // An RTPOINT value gets z = 0.
    case RT3DPOINT:
      v = cadhost::Point3{value->resval.rpoint[0], value->resval.rpoint[1],
                          value->restype == RT3DPOINT ? value->resval.rpoint[2] : 0.0};
      break;
    default: return RTERROR;
  }
  return Host::instance().sysvars().set(name, v) ? RTNORM : RTERROR;
}

// ---- registration ----

bool acrxUnlockApplication(void* appId) {
  auto* m = Host::instance().findModule(appId);
  if (!m) return false;
  m->setLocked(false);
  return true;
}

bool acrxLockApplication(void* appId) {
  auto* m = Host::instance().findModule(appId);
  if (!m) return false;
  m->setLocked(true);
  return true;
}

AcRxDynamicLinker* acrxDynamicLinker() { return &Host::instance(); }
AcEdCommandStack* acedRegCmds() { return &Host::instance(); }

// ---- drawings and windows ----

AcDbDatabase* acdbCurDwg() {
  auto* doc = Host::instance().currentDocument();
  return doc ? doc->database() : nullptr;
}

AcadFrame* acedGetAcadFrame() { return Host::instance().frame(); }

void AcadFrame::BeginModalState() {
  // modalStateChanged fires only when the state actually changes, so repeated Begin or End calls
  // do nothing.
  if (modal_) return;
  modal_ = true;
  modalStateChanged(true);
}

void AcadFrame::EndModalState() {
  if (!modal_) return;
  modal_ = false;
  modalStateChanged(false);
}
