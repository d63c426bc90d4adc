// Reference list state: the one open list file, the names its menu works with, and the
// collect switch of the search that fills it.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "platform/file_handle.h"

namespace quorin {

struct Reader;

struct ReferenceList {
  std::string name;  // as typed and completed, at most 30 characters
  std::string path;  // host path of the open file
  FileHandle file;
  bool open = false;
  std::string second_name;  // the delete command's name field
  bool last_io_failed = false;
  // The search's collect switch: hits go to this list. It lives here because cancelling
  // the choice of a list file turns it off.
  bool collect = false;
  // During a collecting search the lines added wait here and reach the file together, at
  // the search's end, at a pause and whenever enough of them wait.
  bool holding = false;
  std::string held;
  // The last line held, from held_line_at on, waits to be shown in the added field: writing
  // the field for every line of a search that adds thousands would cost more than the line.
  bool held_line_unshown = false;
  size_t held_line_at = 0;
  // When set, a collected verse (the current one) goes here instead of into the file: the
  // shell command mode takes a search's hits this way.
  std::function<void(Reader&)> sink;
};

}  // namespace quorin
