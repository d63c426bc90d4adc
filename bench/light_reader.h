// The light start of the notes benchmarks: a reader on the scripted platform with the data
// set's messages and verse file (no dictionary), in a temporary directory of its own that
// becomes the current one, its screen laid out as the reader lays it out.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/interleave.h"
#include "context/frame.h"
#include "context/reader.h"
#include "platform/host_files.h"
#include "platform/scripted_platform.h"
#include "screen/areas.h"
#include "scripture/verse_file.h"

namespace quorin::bench {

struct LightReader {
  std::string work;  // removed with the reader
  ScriptedPlatform pf;
  std::unique_ptr<Reader> r;

  ~LightReader() {
    r.reset();
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
  }
};

// Null when the data set is missing (said on standard error) or no directory can be made;
// `tag` names the directory.
inline std::unique_ptr<LightReader> StartLightReader(const std::string& tag) {
  const std::string data = DataDir();
  ScriptedPlatform probe;
  if (ResolveDataFile(probe, data + "/QUORIN.VER").empty()) {
    std::fprintf(stderr, "no data set in %s\n", data.c_str());
    return nullptr;
  }
  auto l = std::make_unique<LightReader>();
  l->work = (std::filesystem::temp_directory_path() / ("quorin-" + tag + "-XXXXXX")).string();
  if (!::mkdtemp(l->work.data())) {
    l->work.clear();
    return nullptr;
  }
  if (::chdir(l->work.c_str()) != 0) return nullptr;
  l->pf.env["PATH"] = data;
  l->pf.mouse_installed = false;
  l->r = std::make_unique<Reader>(l->pf);
  Reader& r = *l->r;
  LoadMessages(r);
  LoadVerseFile(r);
  r.page().ClrScr();
  r.scr.area = ScreenArea::kWindow;
  SelectArea(r.scr, ScreenArea::kMain);
  DrawBottomLine(r.scr);
  return l;
}

}  // namespace quorin::bench
