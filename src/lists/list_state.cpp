// The reference list's state, made on the reader's first use of it.
#include "lists/list_state.h"

#include "context/reader.h"

namespace quorin {

ReferenceList& Reader::MakeList() const {
  list_ = StatePtr<ReferenceList>(new ReferenceList(), [](ReferenceList* s) { delete s; });
  return *list_;
}

}  // namespace quorin
