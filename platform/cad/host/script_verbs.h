#pragma once
// Script verbs that applications (and the script runner) add to the host, so that
// `cadhost --script` can drive their windows as a user would: "@NAME ARGUMENT". A handler
// prints through the host and answers RTNORM, or RTERROR to fail the script run.

#include <functional>
#include <map>
#include <string>

namespace cadhost {

class ScriptVerbs {
 public:
  using Handler = std::function<int(const std::string& argument)>;
  // False for a name taken, reserved by the script language itself, or not made of
  // lower-case letters, digits and "-".
  bool add(const std::string& name, Handler handler, const void* owner);
  bool remove(const std::string& name);
  // Removes what an application left behind when it is unloaded; answers how many.
  int removeOwnedBy(const void* owner);
  const Handler* find(const std::string& name) const;
  static bool reserved(const std::string& name);

 private:
  struct Verb {
    Handler handler;
    const void* owner;
  };
  std::map<std::string, Verb> verbs_;
};

}  // namespace cadhost
