// The word search's state, made on the reader's first use of it.
#include "search/search_state.h"

#include "context/reader.h"

namespace quorin {

SearchState& Reader::MakeSearch() const {
  search_ = StatePtr<SearchState>(new SearchState(), [](SearchState* s) { delete s; });
  return *search_;
}

}  // namespace quorin
