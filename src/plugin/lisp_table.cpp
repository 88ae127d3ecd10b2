/*
 * Maps the plug-in's LISP function names to their handlers. A function's position in lispTable is
 * both the code given to ads_defun and the code ads_getfuncode reports, so define and invoke agree
 * only through this shared order.
 */
#include "plugin/lisp_table.h"

#include "cad/ads.h"
#include "plugin/lisp_handlers.h"

const std::array<LispEntry, 4>& lispTable() {
  static const std::array<LispEntry, 4> table = {{
      {"_kbxMakeNewBlk", &makeNewBlockHandler},
      {"_kbxInsertBlk", &insertBlockHandler},
      {"_kbxRepBlks", &replaceBlocksHandler},
      {"_kbxRepBlks2", &replaceBlocksByNameHandler},
  }};
  return table;
}

bool defineLispFunctions() {
  const auto& table = lispTable();
  for (size_t code = 0; code < table.size(); ++code)
    if (ads_defun(table[code].name, static_cast<short>(code)) != RTNORM) return false;
  return true;
}

void undefineLispFunctions() {
  const auto& table = lispTable();
  for (size_t code = 0; code < table.size(); ++code)
    ads_undef(table[code].name, static_cast<short>(code));
}

int invokeLispFunction() {
  const int code = ads_getfuncode();
  const auto& table = lispTable();
  if (code < 0 || code >= static_cast<int>(table.size())) {
    ads_fail("Received nonexistent function code.");
    return RTERROR;
  }
  ResbufChain args(ads_getargs());
  return table[static_cast<size_t>(code)].handler(args.get());
}
