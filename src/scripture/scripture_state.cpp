// The scripture store's state, made on the reader's first use of it.
#include "scripture/scripture_state.h"

#include <cstdio>

#include "context/reader.h"

namespace quorin {

ScriptureState& Reader::MakeScripture() const {
  scripture_ = StatePtr<ScriptureState>(new ScriptureState(), [](ScriptureState* s) {
    for (std::FILE* f : {s->output_file, s->dictionary.temp_file, s->coded.file})
      if (f) std::fclose(f);
    delete s;
  });
  return *scripture_;
}

}  // namespace quorin
