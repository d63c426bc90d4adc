// Reference list state: the one open list file and the names its menu works with.
#pragma once

#include <cstdio>
#include <string>

namespace quorin {

struct ReferenceList {
  std::string name;  // as typed and completed, at most 30 characters
  std::string path;  // host path of the open file
  std::FILE* file = nullptr;
  bool open = false;
  std::string second_name;  // the delete command's name field
  bool last_io_failed = false;
};

}  // namespace quorin
