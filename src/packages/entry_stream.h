#pragma once
// One layer of reading an entry: the bytes of the layer below, transformed. The layers stack
// as window (the entry's bytes in the archive file, bounded to its place) -> decrypt
// (PKWARE) -> inflate (deflated entries) -> check (CRC-32 and size); see entry_reader.h,
// which builds the stack.
//
// Each layer owns the one below. A layer reports its own failure as a CZipException with
// its own code and passes the failures of the layers below through. Not thread-safe: one
// thread reads a stack at a time, but separate stacks over one archive file may run on
// separate threads.

#include <cstddef>

class EntryStream {
 public:
  virtual ~EntryStream() = default;
  // Up to `count` bytes into `buffer`; 0 only at the end of the entry (for the check layer:
  // the end of a verified entry).
  virtual std::size_t read(char* buffer, std::size_t count) = 0;
};
