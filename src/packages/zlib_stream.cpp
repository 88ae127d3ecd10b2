/*
 * Wraps zlib's raw deflate and inflate streams so that every block zlib allocates goes through a
 * ZlibArena attached before init, which records it and frees whatever is still recorded when it
 * dies. The Deflater and Inflater destructors call deflateEnd or inflateEnd first, which hands
 * blocks back through release, so the arena frees only what a stream cut short left behind.
 */
#include "packages/zlib_stream.h"

#include <cstdlib>

#include "packages/zip_error.h"

ZlibArena::~ZlibArena() {
  for (void* block : blocks_) std::free(block);
}

void ZlibArena::attach(z_stream& stream) {
  stream.zalloc = &ZlibArena::allocate;
  stream.zfree = &ZlibArena::release;
  stream.opaque = this;
}

voidpf ZlibArena::allocate(voidpf opaque, uInt items, uInt size) {
  auto* arena = static_cast<ZlibArena*>(opaque);
  // Rejects an items × size product that would not fit in uInt; zlib treats the Z_NULL answer as
  // running out of memory.
  if (size != 0 && items > static_cast<uInt>(-1) / size) return Z_NULL;
  void* block = std::malloc(static_cast<std::size_t>(items) * size);
  if (!block) return Z_NULL;
  // If the block cannot be recorded it is freed at once, so no block exists that the arena's
  // destructor would miss.
  try {
    arena->blocks_.insert(block);
  } catch (...) {
    std::free(block);
    return Z_NULL;
  }
  return block;
}

void ZlibArena::release(voidpf opaque, voidpf address) {
  auto* arena = static_cast<ZlibArena*>(opaque);
  // Only recorded blocks are freed; an unknown address is ignored, so releasing a block twice does
  // nothing.
  if (arena->blocks_.erase(address)) std::free(address);
}

Deflater::Deflater(int level) {
  arena_.attach(stream_);
  // deflateInit2 passes this zlib's version and stream size, which is what zlib checks.
  if (deflateInit2(&stream_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw CZipException(ZipError::NoMemory, "deflate cannot start");
  // If init fails the constructor throws, this destructor is skipped, and arena_'s own destructor
  // still frees what init took.
  live_ = true;
}

Deflater::~Deflater() {
  if (live_) deflateEnd(&stream_);
}

int Deflater::run(int flush) {
  const int rc = deflate(&stream_, flush);
  if (rc == Z_STREAM_ERROR) throw CZipException(ZipError::Generic, "deflate stream error");
  return rc;
}

Inflater::Inflater() {
  arena_.attach(stream_);
  if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK)
    throw CZipException(ZipError::NoMemory, "inflate cannot start");
  live_ = true;
}

Inflater::~Inflater() {
  if (live_) inflateEnd(&stream_);
}

int Inflater::run() {
  const int rc = inflate(&stream_, Z_NO_FLUSH);
  switch (rc) {
    case Z_OK:
    case Z_STREAM_END:
    // Z_BUF_ERROR only means no progress was possible with the buffers given; the caller supplies
    // more input or output space and calls again.
    case Z_BUF_ERROR:
      return rc;
    case Z_MEM_ERROR:
      throw CZipException(ZipError::NoMemory, "inflate ran out of memory");
    default:
      throw CZipException(ZipError::DataError, "damaged deflate data");
  }
}
