#pragma once
// SearchListener: how a running search reports and asks. Called on the searching thread;
// an implementation that shows windows passes the calls on to its own thread.

#include <optional>
#include <string>

#include "search/search_hit.h"

namespace search {

class SearchListener {
 public:
  virtual ~SearchListener() = default;
  // A drawing matched (rows come in the order of the walk).
  virtual void hitFound(const SearchHit& hit) = 0;
  // The folder or package now searched (the dialog shows it in its title).
  virtual void searching(const std::string& /*path*/) {}
  // An encrypted package entry that the current password does not open: the password to
  // try next, or nullopt when the user cancels.
  virtual std::optional<std::string> askPassword(const std::string& /*archivePath*/) { return std::nullopt; }
  // After a cancelled password prompt: whether to skip every later encrypted entry of this
  // search ("您已经取消了密码输入。\n您是否需要忽略后续压缩包的密码输入？", No preselected).
  virtual bool askSkipPasswords() { return false; }
};

}  // namespace search
