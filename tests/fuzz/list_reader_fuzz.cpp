// Fuzz target: the list reader that the remove command copies a list with, over any bytes.
// The raw lines joined give the file back byte for byte; the reader's own lines are those
// raw lines without their line ends, cut to 255 characters and stopped at the mark 26; a
// read failing midway is told from the end and never gives a cut line as a line; the
// loaders' batches of lines are the same lines.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_file.h"

namespace quorin::fuzz {
namespace {

// The reader's view of a file, worked out from the bytes alone.
std::vector<std::string> ExpectedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < bytes.size() && bytes[i] != 26) {
    std::string line;
    while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != 26) {
      if (line.size() < 255) line.push_back(bytes[i]);
      ++i;
    }
    if (i < bytes.size() && bytes[i] == '\r') {
      ++i;
      if (i < bytes.size() && bytes[i] == '\n') ++i;
    } else if (i < bytes.size() && bytes[i] == '\n') {
      ++i;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

// Reads the bytes as a list file, whole and then with a read failing after the number of
// bytes the first two choose; gives what went wrong, or an empty text.
std::string CheckListReader(const uint8_t* data, size_t size) {
  uint64_t fail_after = 0;
  if (size >= 2) fail_after = data[0] | (data[1] << 8), data += 2, size -= 2;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const int fd = ::memfd_create("list", 0);
  if (fd < 0) return "";  // no memory file here: nothing to check
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    ::close(fd);
    return "";
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  std::string problem;
  TextFileReader in;
  std::string line, joined;
  if (!in.Open(path)) problem = "cannot open the memory file";
  while (problem.empty() && in.ReadRawLine(line)) {
    if (line.empty()) problem = "an empty raw line";
    joined += line;
  }
  if (problem.empty() && (in.Failed() || joined != bytes)) problem = "raw lines differ";
  std::vector<std::string> lines;
  if (problem.empty() && in.Rewind())
    while (in.ReadLine(line)) lines.push_back(line);
  if (problem.empty() && lines != ExpectedLines(bytes)) problem = "lines differ";
  // The loaders' batches of lines give the very lines one ReadLine at a time gives, with
  // batches of any size ending anywhere and either cut.
  for (const size_t max : {size_t{23}, size_t{255}}) {
    TextFileReader one, batch;
    if (!problem.empty() || !one.Open(path) || !batch.Open(path)) break;
    std::vector<std::string> single, batched;
    while (one.ReadLine(line, max)) single.push_back(line);
    std::string_view views[7];
    const size_t capacity = 1 + fail_after % std::size(views);
    while (size_t n = batch.NextLines(views, capacity, max)) {
      if (n > capacity) problem = "a batch larger than asked";
      for (size_t i = 0; i < n && i < capacity; ++i) batched.emplace_back(views[i]);
    }
    if (problem.empty() && (batched != single || batch.Failed())) problem = "batched lines differ";
  }

  FileFaults faults;
  faults.Add({"", FileOp::kRead, fail_after, 5});
  if (problem.empty() && in.Open(path, &faults)) {
    joined.clear();
    while (in.ReadRawLine(line)) joined += line;
    // The fault strikes the read after the mark, even one that would have found the end.
    const bool cut = fail_after <= bytes.size();
    if (in.Failed() != cut) problem = "a failed read taken for the end";
    if (!bytes.starts_with(joined) || joined.size() > fail_after)
      problem = "more read than the file gave";
    if (cut && !joined.empty() && joined.size() == fail_after && bytes[joined.size() - 1] != '\n' &&
        bytes[joined.size() - 1] != '\r')
      problem = "a line cut by the failure was given whole";
  }
  ::close(fd);
  return problem;
}

}  // namespace quorin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quorin::fuzz::CheckListReader(data, size).empty()) __builtin_trap();
  return 0;
}
