// The reference list's state, made on the reader's first use of it.
#include "lists/list_state.h"

#include <cstdio>

#include "context/reader.h"

namespace quorin {

ReferenceList& Reader::MakeList() const {
  list_ = StatePtr<ReferenceList>(new ReferenceList(), [](ReferenceList* s) {
    if (s->file) std::fclose(s->file);
    delete s;
  });
  return *list_;
}

}  // namespace quorin
