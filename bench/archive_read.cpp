// Reads every entry of a generated archive of about 200 MB with the file reader and with the
// in-memory reader, against a plain read of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "services/IndexesResource.h"
#include "services/MemResource.h"
#include "services/ResourceFormat.h"
#include "services/ResourceOperations.h"

namespace {

constexpr int kEntries = 800;
constexpr DWORD kEntrySize = 256 * 1024;  // 800 x 256 KiB = 200 MiB

std::string g_path;
std::vector<std::string> g_names;

std::string EntryName(int i) {
  char name[32];
  std::snprintf(name, sizeof(name), "sec_%02d_%02d.sec", i / 32, i % 32);
  return name;
}

// The archive laid out in memory with the writer's placement, then written in one go.
void Generate(const std::string& path) {
  std::vector<ResourceEntry> entries(kEntries);
  std::string names;
  DWORD offset = sizeof(ResourceHeader);
  for (int i = 0; i < kEntries; ++i) {
    g_names.push_back(EntryName(i));
    entries[i] =
        ResourceEntry{-1, kEntrySize, offset, 0, WORD(g_names[i].size()), DWORD(names.size())};
    names += g_names[i];
    offset += kEntrySize;
  }
  std::vector<ResourceEntry> table(kEntries);
  PlaceResourceEntries(entries.data(), table.data(), kEntries, names.data());
  const ResourceHeader header = {kResourceMagic, kEntries, offset, DWORD(names.size())};

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(&header, sizeof(header), 1, f);
  std::vector<BYTE> data(kEntrySize);
  for (int i = 0; i < kEntries; ++i) {
    std::memset(data.data(), i & 0xFF, data.size());
    std::fwrite(data.data(), 1, data.size(), f);
  }
  std::fwrite(table.data(), sizeof(ResourceEntry), table.size(), f);
  std::fwrite(names.data(), 1, names.size(), f);
  if (std::fclose(f) != 0) std::abort();
}

struct Image {
  std::unique_ptr<BYTE[]> bytes;
  std::size_t size = 0;
};

// Reads size bytes from fd into buffer, aborting on any failure.
void ReadExactly(int fd, BYTE* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, buffer + done, size - done);
    if (n <= 0) std::abort();
    done += std::size_t(n);
  }
}

// The whole file in one new buffer, as a caller of the in-memory reader holds it.
Image ReadWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) std::abort();
  Image image{std::make_unique_for_overwrite<BYTE[]>(std::size_t(st.st_size)),
              std::size_t(st.st_size)};
  ReadExactly(fd, image.bytes.get(), image.size);
  ::close(fd);
  return image;
}

std::int64_t FileSize() { return std::int64_t(std::filesystem::file_size(g_path)); }

// The file into one new buffer: what the in-memory reader's caller pays before it starts.
void BM_PlainReadWhole(benchmark::State& state) {
  for (auto _ : state) {
    Image image = ReadWhole(g_path);
    benchmark::DoNotOptimize(image.bytes.get());
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
}

// The file in entry-sized pieces into one reused buffer: the least any reader can do.
void BM_PlainReadChunks(benchmark::State& state) {
  std::vector<BYTE> buffer(kEntrySize);
  const std::int64_t size = FileSize();
  for (auto _ : state) {
    const int fd = ::open(g_path.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    for (std::int64_t left = size; left > 0; left -= kEntrySize) {
      ReadExactly(fd, buffer.data(), std::size_t(std::min<std::int64_t>(left, kEntrySize)));
      benchmark::DoNotOptimize(buffer.data());
    }
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * size);
}

void BM_FileReaderEveryEntry(benchmark::State& state) {
  for (auto _ : state) {
    CIndexesResource reader;
    if (!reader.Open(g_path.c_str())) std::abort();
    for (const std::string& name : g_names) {
      auto data = reader.ReadEntryData(name.c_str());
      if (!data) std::abort();
      benchmark::DoNotOptimize(data.get());
    }
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
}

void BM_MemReaderEveryEntry(benchmark::State& state) {
  for (auto _ : state) {
    Image image = ReadWhole(g_path);
    CMemResource reader;
    if (!reader.Open(image.bytes.get(), DWORD(image.size), g_path.c_str())) std::abort();
    for (const std::string& name : g_names) {
      const BYTE* data = reader.GetData(name.c_str());
      if (!data) std::abort();
      benchmark::DoNotOptimize(data);
    }
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
}

BENCHMARK(BM_PlainReadWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileReaderEveryEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemReaderEveryEntry)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  char dir[] = "/tmp/landwright-bench-XXXXXX";
  if (!::mkdtemp(dir)) return 1;
  g_path = std::string(dir) + "/generated.res";
  Generate(g_path);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);
  return 0;
}
