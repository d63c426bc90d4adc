// The scripture store's state, made on the reader's first use of it.
#include "scripture/scripture_state.h"

#include "context/reader.h"

namespace quorin {

ScriptureState& Reader::MakeScripture() const {
  scripture_ = StatePtr<ScriptureState>(new ScriptureState(), [](ScriptureState* s) { delete s; });
  return *scripture_;
}

}  // namespace quorin
