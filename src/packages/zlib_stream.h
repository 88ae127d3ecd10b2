#pragma once
// Raw deflate and inflate streams (window bits -15, no zlib header) whose memory comes
// through allocation hooks that record every block, so that everything zlib took is given
// back when the owning object dies, also when an exception cut the stream short.
//
// One stream per entry; not thread-safe, but separate streams may run on separate threads.

#include <zlib.h>

#include <cstddef>
#include <memory>
#include <unordered_set>

// The blocks zlib holds; freed in the destructor.
class ZlibArena {
 public:
  ZlibArena() = default;
  ZlibArena(const ZlibArena&) = delete;
  ZlibArena& operator=(const ZlibArena&) = delete;
  ~ZlibArena();

  void attach(z_stream& stream);
  std::size_t liveBlocks() const { return blocks_.size(); }

 private:
  static voidpf allocate(voidpf opaque, uInt items, uInt size);
  static void release(voidpf opaque, voidpf address);

  std::unordered_set<void*> blocks_;
};

class Deflater {
 public:
  // Level -1 is zlib's default (6). Throws CZipException when zlib cannot start.
  explicit Deflater(int level);
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  ~Deflater();
  z_stream& stream() { return stream_; }
  // Calls deflate; throws on a stream error.
  int run(int flush);

 private:
  ZlibArena arena_;
  z_stream stream_{};
  bool live_ = false;
};

class Inflater {
 public:
  Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater();
  z_stream& stream() { return stream_; }
  // Calls inflate; answers Z_OK, Z_STREAM_END or Z_BUF_ERROR; throws on damaged data.
  int run();

 private:
  ZlibArena arena_;
  z_stream stream_{};
  bool live_ = false;
};
