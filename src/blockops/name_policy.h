#pragma once
// Choosing the name under which a library drawing becomes a block of the current drawing:
// the limit on block names, free names made by numbering, and the name-clash policy with its
// dialogue on the host's command line.
//
// Host main thread only. `source` is the library drawing read into its own database (not the
// current drawing); it is only read. ResolveBlockName may prompt the user.

#include <cstddef>
#include <string>
#include <string_view>

class AcDbDatabase;

namespace blockops {

// Values of General/NamePolicyOnInsertingBlock.
enum class NamePolicy { Ask = 0, Rename = 1, Overwrite = 2 };

// A block name made from a drawing's file name: every character a block name may not hold
// (control characters such as tabs and line breaks, and < > / \ " : ; ? , | = ` *) becomes
// "_". Other text, Chinese included, is kept as it is.
std::string BlockNameFromFileName(std::string_view stem);

// Whether `db`'s block table holds a (not erased) block called `name`, without regard to
// case. False when the table cannot be opened.
bool HasBlock(AcDbDatabase* db, std::string_view name);

// Replaces `name` by the first of "name(2)", "name(3)" ... that neither the current drawing
// nor `source` holds (`name` itself when it is free). False, leaving `name` unchanged, when
// that name would take more than settings::kMaxBlockNameBytes code-page-936 bytes.
bool MakeUniqueBlockName(std::string& name, AcDbDatabase* source);

// Applies the policy (any value other than 1 or 2 asks) to `name`, changing it as the policy
// or the user decides. False when the insertion must not go on: the user cancelled, no free
// name fits, or the current drawing's block table cannot be read.
bool ResolveBlockName(std::string& name, AcDbDatabase* source, int policy);

}  // namespace blockops
