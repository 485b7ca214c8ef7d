#include "convert/version.h"

// CMake defines TAVRIN_VERSION for this file alone.
#ifndef TAVRIN_VERSION
#error "TAVRIN_VERSION is not defined"
#endif

namespace tavrin {

std::string_view tavrinVersion() { return TAVRIN_VERSION; }

std::string tavrinAuthor() { return "Tavrin " + std::string(tavrinVersion()); }

}  // namespace tavrin
