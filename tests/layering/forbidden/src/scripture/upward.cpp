// A source of the scripture layer that reaches up into the search.
#include "search/engine.h"
