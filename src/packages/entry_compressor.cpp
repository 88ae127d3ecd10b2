/*
 * Produces an entry's final stored or deflated bytes in memory, with their CRC-32, either from a
 * buffer or from a whole regular file read into one. prepareFile refuses files above
 * kPrepareLimit, so only bounded data from files reaches prepareBytes.
 */
#include "packages/entry_compressor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>

#include "packages/zlib_stream.h"

PreparedData prepareBytes(std::string_view data, int level) {
  PreparedData out;
  // For data coming from prepareFile, which is at most kPrepareLimit bytes, the 32-bit size holds
  // the full length.
  out.size = static_cast<std::uint32_t>(data.size());
  out.crc32 = static_cast<std::uint32_t>(
      ::crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
  if (level == 0) {
    out.bytes.assign(data);
    return out;
  }
  out.deflated = true;
  Deflater deflater(level);
  z_stream& z = deflater.stream();
  // Output is sized to deflateBound for the whole input, so one Z_FINISH normally completes. If it
  // does not, the buffer grows to twice its size plus 64, and output resumes after the bytes
  // already produced.
  out.bytes.resize(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.bytes.data());
  z.avail_out = static_cast<uInt>(out.bytes.size());
  // deflateBound guarantees room for one Z_FINISH call; loop anyway for safety.
  while (deflater.run(Z_FINISH) != Z_STREAM_END) {
    const std::size_t used = out.bytes.size() - z.avail_out;
    out.bytes.resize(out.bytes.size() * 2 + 64);
    z.next_out = reinterpret_cast<Bytef*>(out.bytes.data() + used);
    z.avail_out = static_cast<uInt>(out.bytes.size() - used);
  }
  // total_out counts every byte produced across all runs, so this trims only the spare room.
  out.bytes.resize(z.total_out);
  return out;
}

PrepareStatus prepareFile(const std::filesystem::path& source, int level, PreparedData& out) {
  const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return PrepareStatus::Unreadable;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return PrepareStatus::Unreadable;
  }
  if (static_cast<std::uint64_t>(st.st_size) > kPrepareLimit) {
    ::close(fd);
    return PrepareStatus::TooLarge;
  }
  std::string data(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  bool failed = false;
  while (done < data.size()) {
    const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) { failed = true; break; }
    if (n == 0) break;  // the file shrank while we read it: take what is there
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (failed) return PrepareStatus::Unreadable;
  // The data is cut to what was actually read, so the CRC and size describe the bytes that get
  // packed.
  data.resize(done);
  out = prepareBytes(data, level);
  return PrepareStatus::Ok;
}
