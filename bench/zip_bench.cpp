// Throughput of the container's layers: the cipher, deflating an entry, and reading entries
// back (inflate, decrypt, CRC) from an archive in the page cache.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "packages/entry_compressor.h"
#include "packages/my_zip_archive.h"
#include "packages/pkware_cipher.h"

namespace {

// Drawing-like bytes: records with numbers, compressible about three to one.
std::string sample(std::size_t size) {
  std::string out;
  unsigned x = 7;
  while (out.size() < size) {
    // A fixed-seed linear congruential step, so every run and every benchmark gets the same bytes.
    x = x * 1103515245u + 12345u;
    out += "LINE 10 20 ";
    out += std::to_string((x >> 16) % 1000);
    out += static_cast<char>(x >> 24);
  }
  // The last record usually overruns, so it is cut to exactly size bytes.
  out.resize(size);
  return out;
}

void BM_PkwareDecrypt(benchmark::State& state) {
  std::string data = sample(1 << 20);
  PkwareCipher cipher("password");
  for (auto _ : state) {
    // Decrypts in place, so each iteration works on the previous iteration's output; DoNotOptimize
    // keeps the work from being dropped.
    cipher.decrypt(reinterpret_cast<std::uint8_t*>(data.data()), data.size());
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_PkwareDecrypt);

void BM_PrepareEntry(benchmark::State& state) {
  const std::string data = sample(128 * 1024);
  // The value from Arg(1), Arg(6) or Arg(9) is passed as the second parameter of prepareBytes,
  // giving one result per value.
  for (auto _ : state) benchmark::DoNotOptimize(prepareBytes(data, static_cast<int>(state.range(0))));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_PrepareEntry)->Arg(1)->Arg(6)->Arg(9);

void BM_ReadEntries(benchmark::State& state) {
  // Arg(0) writes a plain archive, Arg(1) one with a password.
  const bool encrypted = state.range(0) != 0;
  const auto path = std::filesystem::temp_directory_path() / "zip_bench_read.zip";
  const std::string data = sample(128 * 1024);
  {
    CMyZipArchive a;
    a.Open(path, CMyZipArchive::zipCreate);
    if (encrypted) a.SetPassword("pw");
    // The entry is prepared once and stored 64 times, as d0.dwg to d63.dwg.
    const PreparedData prepared = prepareBytes(data, -1);
    for (int i = 0; i < 64; ++i) {
      CZipFileHeader h;
      h.name = "d";
      h.name += std::to_string(i);
      h.name += ".dwg";
      a.AddPreparedFile(h, prepared, -1);
    }
    a.Close();
  }
  CMyZipArchive a;
  a.Open(path, CMyZipArchive::zipOpenReadOnly);
  a.SetPassword("pw");
  std::string buffer(65535, '\0');
  for (auto _ : state) {
    for (int i = 0; i < a.GetCount(); ++i) {
      a.OpenFile(i);
      // Reads in chunks of up to 65535 bytes until ReadFile returns zero or less, so each entry is
      // read to its end.
      while (a.ReadFile(buffer.data(), buffer.size()) > 0) {
      }
      a.CloseFile();
    }
  }
  a.Close();
  std::filesystem::remove(path);
  // Throughput counts the 64 uncompressed 128 KiB entries per iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_ReadEntries)->Arg(0)->Arg(1);

}  // namespace
