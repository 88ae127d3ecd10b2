/*
 * Keeps named script verbs together with the address of whoever added them, so unloading an
 * application removes exactly its verbs. The C entry points add a verb under the host's receiving
 * module and remove one by name.
 */
#include "cad/host/script_verbs.h"

#include "cad/acscript.h"
#include "cad/host/host.h"

namespace cadhost {

bool ScriptVerbs::reserved(const std::string& name) {
  static const char* const kOwn[] = {"expect", "expect-not", "getvar", "point", "drag",
                                     "enter",  "esc",        "type",   "preselect", "drop"};
  for (const char* n : kOwn)
    if (name == n) return true;
  return false;
}

bool ScriptVerbs::add(const std::string& name, Handler handler, const void* owner) {
  // Names are 1 to 64 characters of a–z, 0–9 or '-'; upper case is refused.
  if (name.empty() || name.size() > 64 || !handler || reserved(name)) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  // emplace keeps an existing verb, so a taken name fails instead of being replaced.
  return verbs_.emplace(name, Verb{std::move(handler), owner}).second;
}

bool ScriptVerbs::remove(const std::string& name) { return verbs_.erase(name) > 0; }

int ScriptVerbs::removeOwnedBy(const void* owner) {
  int n = 0;
  for (auto it = verbs_.begin(); it != verbs_.end();) {
    if (it->second.owner == owner) {
      // erase returns the next iterator, which keeps the loop valid.
      it = verbs_.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

const ScriptVerbs::Handler* ScriptVerbs::find(const std::string& name) const {
  auto it = verbs_.find(name);
  return it == verbs_.end() ? nullptr : &it->second.handler;
}

}  // namespace cadhost

bool acedAddScriptVerb(const char* name, AcScriptVerbHandler handler) {
  cadhost::Host& host = cadhost::Host::instance();
  // Outside any message the receiving module is null, and a verb owned by null is never removed by
  // an unload.
  return name && host.scriptVerbs().add(name, std::move(handler), host.receivingModule());
}

bool acedRemoveScriptVerb(const char* name) {
  return name && cadhost::Host::instance().scriptVerbs().remove(name);
}
