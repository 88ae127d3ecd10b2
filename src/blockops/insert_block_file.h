#pragma once
// Defines a library block in the current drawing from a drawing file, under a name that
// does not clash (or that the user accepts to overwrite), and optionally creates one
// reference of it at the origin, set up by the insertion settings.
//
// Host main thread only; runs inside a LISP handler (it may prompt).

#include <string>

#include "cad/acdb.h"

namespace blockops {

// Reads the insertion settings, defines the block from `path` and, with createReference,
// creates its reference in model space and returns the reference's id; otherwise returns the
// definition's id. The null id on failure (messages as the host prints them). `isNew`, when
// given, receives whether the chosen name was free in the current drawing before.
// ATTREQ and ATTDIA hold their old values again when it returns.
AcDbObjectId InsertBlockFile(const std::string& path, bool createReference, bool* isNew = nullptr);

}  // namespace blockops
