// Properties: the identity of a column, a one-letter type code plus a name, held as a small id
// into the one process-wide PropertyRegistry. Two declarations of the same key anywhere in the
// process share one id, so row sets compare columns by id alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

// The process-wide table of property keys (type letter followed by the name) and of the number
// of references to each id. Keys match without regard to case through the system's collation;
// an entry is never removed, and an id whose count has fallen to 0 may be taken over by a new key.
// Used without locking: the engine runs on one thread.
class PropertyRegistry {
 public:
  // Ids are signed 16-bit, so the registry holds at most this many keys.
  static constexpr int kMaxIds = 32767;

  // The one registry, created on first use. It is never destroyed, so that row sets torn down
  // while the process exits can still drop their references.
  static PropertyRegistry& instance();

  // Finds the entry whose key equals (type, name) without regard to case, or makes one in the
  // lowest slot whose count is 0 (a new slot at the end when there is none), adds one reference
  // and returns the id. The name ends at its first zero byte. Throws EngineError for a zero type
  // byte (keys compare as zero-terminated texts) and when all 32767 ids are in use.
  int16_t declare(char type, std::string_view name);

  // Adds delta (which may be negative) to the id's count.
  void adjustRefs(int16_t id, int32_t delta);

  // The key as it was written by the declaration that created (or took over) the entry.
  const std::string& key(int16_t id) const;
  char type(int16_t id) const { return key(id)[0]; }
  std::string name(int16_t id) const { return key(id).substr(1); }
  int32_t refCount(int16_t id) const;
  int16_t size() const { return static_cast<int16_t>(keys_.size()); }

 private:
  PropertyRegistry() = default;

  std::vector<std::string> keys_;
  std::vector<int32_t> refs_;
};

// A counted reference to one registry id: every way of making a Property adds one reference and
// destroying it drops one. Not assignable.
class Property {
 public:
  // Declares the key (type letter, name) in the registry.
  Property(char type, std::string_view name);
  // Takes one more reference on a known id.
  explicit Property(int16_t id);
  Property(const Property& other);
  Property& operator=(const Property&) = delete;
  ~Property();

  int16_t id() const { return id_; }
  // The name as declared, without the type letter.
  std::string name() const;
  char type() const;

  // Adds delta to the id's count without making or destroying a Property: a column handler holds
  // its own reference this way for as long as it lives in a row set.
  void adjustRefs(int16_t delta) const;

 private:
  int16_t id_;
};

// Shorthands for the three letters the engine and the browser declare themselves.
class IntProperty : public Property {
 public:
  explicit IntProperty(std::string_view name) : Property('I', name) {}
};

class StringProperty : public Property {
 public:
  explicit StringProperty(std::string_view name) : Property('S', name) {}
};

class ViewProperty : public Property {
 public:
  explicit ViewProperty(std::string_view name) : Property('V', name) {}
};

}  // namespace vek
