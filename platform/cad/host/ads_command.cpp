// ads_command and ads_buildlist: the host's variable argument lists.

#include <cstdarg>
#include <cstdio>
#include <deque>

#include "cad/acdb.h"
#include "cad/ads.h"
#include "cad/host/command_arguments.h"
#include "cad/host/host.h"

namespace cadhost {

// Turns one typed value into an input event; numbers become text. Reals use %.17g so a double is
// written back exactly, for example 0.1 becomes "0.10000000000000001".
std::optional<InputEvent> commandArgument(short type, const ads_u_val& v) {
  char buf[64];
  switch (type) {
    case RTSTR:
      if (!v.rstring) return std::nullopt;
      return InputEvent::makeText(v.rstring);
    case RTREAL:
    case RTANG:
    case RTORINT:
      std::snprintf(buf, sizeof buf, "%.17g", v.rreal);
      return InputEvent::makeText(buf);
    case RTSHORT:
      return InputEvent::makeText(std::to_string(v.rint));
    case RTLONG:
      return InputEvent::makeText(std::to_string(v.rlong));
    case RTPOINT:
    case RT3DPOINT:
      return InputEvent::makePoint(InputEvent::Point,
                                   {v.rpoint[0], v.rpoint[1], type == RT3DPOINT ? v.rpoint[2] : 0.0});
    case RTENAME: {
      AcDbObjectId id;
      // An entity name that does not resolve to an object id rejects the argument.
      if (acdbGetObjectId(id, v.rlname) != Acad::eOk) return std::nullopt;
      InputEvent e = InputEvent::make(InputEvent::Objects);
      e.objects.push_back(id);
      return e;
    }
    case RTPICKS: {
      auto* set = Host::instance().selectionSets().find(v.rlname);
      if (!set) return std::nullopt;
      InputEvent e = InputEvent::make(InputEvent::Objects);
      // The event takes a copy of every id in the selection set.
      e.objects = *set;
      return e;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace cadhost

namespace {
// Far more than any command takes; a list that never ends stops here instead of reading on.
constexpr int kMaxArguments = 512;
}  // namespace

int ads_command(int rtype, ...) {
  va_list ap;
  va_start(ap, rtype);
  std::deque<cadhost::InputEvent> events;
  int type = rtype;
  bool bad = false;
  // The first type comes from rtype; each later type is read after the previous value. Either 0 or
  // RTNONE ends the list, and kMaxArguments stops a list that never ends.
  for (int n = 0; type != 0 && type != RTNONE; ++n, type = va_arg(ap, int)) {
    if (n >= kMaxArguments) {
      bad = true;
      break;
    }
    ads_u_val v{};
    switch (type) {
      // Each value must be read as its promoted C type: shorts arrive as int, reals as double, and
      // RTLONG is read as long.
      case RTSTR: v.rstring = const_cast<char*>(va_arg(ap, const char*)); break;
      case RTREAL:
      case RTANG:
      case RTORINT: v.rreal = va_arg(ap, double); break;
      case RTSHORT: v.rint = static_cast<short>(va_arg(ap, int)); break;
      case RTLONG: v.rlong = static_cast<std::int32_t>(va_arg(ap, long)); break;
      case RTPOINT:
      case RT3DPOINT: {
        const ads_real* p = va_arg(ap, const ads_real*);
        // Three reals are copied even for RTPOINT, so the pointer must address three of them;
        // commandArgument then sets z to 0.
        if (!p) bad = true;
        else for (int i = 0; i < 3; ++i) v.rpoint[i] = p[i];
        break;
      }
      case RTENAME:
      case RTPICKS: {
        const std::int64_t* name = va_arg(ap, const std::int64_t*);
        if (!name) bad = true;
        else v.rlname[0] = name[0], v.rlname[1] = name[1];
        break;
      }
      default:
        // The type says how to read the value; an unknown one leaves nothing safe to read.
        bad = true;
        break;
    }
    // After a bad value the remaining arguments cannot be located, so reading stops.
    if (bad) break;
    auto e = cadhost::commandArgument(static_cast<short>(type), v);
    if (!e) {
      bad = true;
      break;
    }
    events.push_back(std::move(*e));
  }
  va_end(ap);
  // A bad list prints a message and runs nothing, not even the arguments already converted.
  if (bad) {
    cadhost::Host::instance().print("\nInvalid argument list for a command.");
    return RTERROR;
  }
  if (events.empty()) return RTNORM;
  return cadhost::Host::instance().command(std::move(events));
}

// Each type code is followed by its value, and 0 ends the list; RTDXF0 stands for group 0 since a
// plain 0 would end it. The group-code ranges decide which C type is read for each value.
resbuf* ads_buildlist(int rtype, ...) {
  va_list ap;
  va_start(ap, rtype);
  resbuf* head = nullptr;
  resbuf** tail = &head;
  bool bad = false;
  int n = 0;
  for (int next = rtype; next != 0; next = va_arg(ap, int)) {
    int type = next;
    if (++n > kMaxArguments) {
      bad = true;
      break;
    }
    if (type == RTDXF0) type = 0;
    resbuf* rb = ads_newrb(type);
    if (!rb) {
      bad = true;
      break;
    }
    *tail = rb;
    tail = &rb->rbnext;
    const bool text = type == RTSTR || type == -4 || (type >= 0 && type <= 9) || (type >= 100 && type <= 109) ||
                      (type >= 300 && type <= 309) || (type >= 1000 && type <= 1009);
    const bool point = type == RTPOINT || type == RT3DPOINT || (type >= 10 && type <= 39) ||
                       (type >= 210 && type <= 239) || (type >= 1010 && type <= 1013);
    const bool real = type == RTREAL || type == RTANG || (type >= 40 && type <= 59) || (type >= 140 && type <= 149) ||
                      (type >= 1040 && type <= 1042);
    const bool shortInt = type == RTSHORT || (type >= 60 && type <= 79) || (type >= 170 && type <= 179) ||
                          type == 1070;
    const bool longInt = type == RTLONG || (type >= 90 && type <= 99) || type == 1071;
    const bool name = type == RTENAME || type == RTPICKS || type == -1 || type == -2 || (type >= 330 && type <= 369);
    const bool none = type == RTLB || type == RTLE || type == RTDOTE || type == RTNIL || type == RTT || type == RTVOID;
    if (text) {
      const char* s = va_arg(ap, const char*);
      rb->restype = RTSTR;  // lets ads_setrbstr own the copy
      ads_setrbstr(rb, s ? s : "");
      // The group code is restored after the copy. holdsText covers the same ranges, so ads_relrb
      // still frees this text.
      rb->restype = static_cast<short>(type);
    } else if (point) {
      const ads_real* p = va_arg(ap, const ads_real*);
      if (!p) {
        bad = true;
        break;
      }
      for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = p[i];
    } else if (real) {
      rb->resval.rreal = va_arg(ap, double);
    } else if (shortInt) {
      rb->resval.rint = static_cast<short>(va_arg(ap, int));
    } else if (longInt) {
      rb->resval.rlong = static_cast<std::int32_t>(va_arg(ap, long));
    } else if (name) {
      const std::int64_t* nm = va_arg(ap, const std::int64_t*);
      if (!nm) {
        bad = true;
        break;
      }
      rb->resval.rlname[0] = nm[0];
      rb->resval.rlname[1] = nm[1];
    } else if (!none) {
      bad = true;
      break;
    }
  }
  va_end(ap);
  if (bad) {
    // The partial list is freed and nullptr returned, so a caller never receives half a list.
    ads_relrb(head);
    return nullptr;
  }
  return head;
}
