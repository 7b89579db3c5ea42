#pragma once
// The value tree of a property list: dictionaries keep the order of the file.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
// Ordered as in the file; lookups are linear, which suits the small dictionaries of plists.
class ValueMap {
  public:
    using Entry = std::pair<std::string, Value>;
    const Value* find(const std::string& key) const;
    Value& operator[](const std::string& key);
    bool contains(const std::string& key) const { return find(key) != nullptr; }
    size_t size() const;
    bool empty() const { return size() == 0; }
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

  private:
    std::shared_ptr<std::vector<Entry>> entries_;  // shared_ptr: Value is incomplete here
    std::vector<Entry>& mutableEntries();
};

class Value {
  public:
    enum class Type { None, Boolean, Integer, Real, String, Vector, Map };

    Value() = default;
    Value(bool b) : data_(b) {}
    Value(int64_t i) : data_(i) {}
    Value(int i) : data_(static_cast<int64_t>(i)) {}
    Value(double d) : data_(d) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(ValueVector v) : data_(std::move(v)) {}
    Value(ValueMap m) : data_(std::move(m)) {}

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::None; }

    // Conversions are lenient like a plist reader's callers expect: numbers from strings,
    // strings from numbers; a wrong type gives the zero value.
    bool asBool() const;
    int asInt() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    std::string asString() const;
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

  private:
    std::variant<std::monostate, bool, int64_t, double, std::string, ValueVector, ValueMap> data_;
};

}  // namespace engine
