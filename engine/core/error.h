// The engine's own error: raised where an operation is refused (a value or row count past a
// format limit, a type letter without a handler) before anything changes.
#pragma once

#include <stdexcept>
#include <string>

namespace vek {

class EngineError : public std::runtime_error {
 public:
  explicit EngineError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace vek
