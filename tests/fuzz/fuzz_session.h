// The fuzz targets of whole commands: one run of the reader over the standard small data
// set, built once in a directory of its own, into which each input's files are written.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/startup.h"
#include "fuzz/fuzz_support.h"
#include "platform/platform.h"
#include "session/session_fixture.h"

namespace quorin::fuzz {

// The standard data set with the given messages, made at the first call and kept for the
// whole run; the current directory is left as it was.
class FuzzSession {
 public:
  explicit FuzzSession(const std::vector<std::pair<std::string, std::string>>& messages) {
    const int before = ::open(".", O_RDONLY | O_DIRECTORY);
    session_ = std::make_unique<test::Session>(messages);
    if (before < 0 || ::fchdir(before) != 0) std::abort();
    ::close(before);
  }
  const std::string& dir() const { return session_->dir.path(); }
  std::string Path(const std::string& name) const { return dir() + "/" + name; }

  // A fresh start of the program in the directory with the keys typed after start-up;
  // what the page shows at the end is left in page().
  void Run(std::string_view keys) {
    InDirectory in(dir());
    test::WatchedPlatform& pf = session_->pf;
    Reader r(pf);
    pf.Keys("<Wait 60000>");
    pf.Keys(keys);
    try {
      RunQuorin(r);
    } catch (const ScriptEnded&) {
    }
  }
  TextPage& page() { return session_->pf.Page(); }
  Platform& pf() { return session_->pf; }

 private:
  std::unique_ptr<test::Session> session_;
};

}  // namespace quorin::fuzz
