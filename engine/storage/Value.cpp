/*
 * Holds the lookup and copy-on-write of the ordered dictionary, and the conversions that read a
 * value as another type. Each conversion goes by the stored type and gives a zero or empty result
 * where no reading fits, so callers need not test the type first. Strings are read as numbers
 * through the helpers at the top. Reads of a map use the shared entries as they are, while
 * operator[] passes through mutableEntries() before it hands out a writable reference.
 */
#include "engine/storage/Value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace engine {
namespace {

std::string_view trimmed(std::string_view s) {
    const char* spaces = " \t\r\n";
    const size_t first = s.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(spaces) - first + 1);
}

// A leading number of the text, read without regard to the C locale; 0 when there is none.
double numberFromText(std::string_view text) {
    std::string_view s = trimmed(text);
    // from_chars accepts a minus sign but not a plus, so the plus is dropped here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double d = 0.0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // Trailing text is ignored, so "12px" gives 12; a number outside the range of double, such as
    // "1e999", gives 0.
    return ec == std::errc() ? d : 0.0;
}

// Parses as an integer first, since a double would round values above 2^53: "9007199254740993"
// stays exact. A fraction, an exponent or an overflow goes on to the double: "1e3" gives 1000, and
// twenty nines saturate at the int64_t maximum.
int64_t integerFromText(std::string_view text) {
    std::string_view s = trimmed(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int64_t i = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
    // "2.5" reads as 2, like the integer conversion of a real.
    if (ec == std::errc() && (end == s.data() + s.size() || (*end != '.' && *end != 'e' && *end != 'E')))
        return i;
    const double d = numberFromText(s);
    if (std::isnan(d)) return 0;
    // 2^63 is about 9.223e18, so these bounds leave only values that the cast below can hold.
    if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

int clampToInt(int64_t i) {
    if (i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(i);
}

// Only `a` is lowered, so `b` must be given in lower case.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char ca = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (ca != b[i]) return false;
    }
    return true;
}

}  // namespace

const Value* ValueMap::find(const std::string& key) const {
    if (!entries_) return nullptr;
    for (const auto& entry : *entries_) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

// An absent key is added with a null value. Adding another key may move the entries and invalidate
// the reference. Finish writing through it before the map is copied, since the copy shares the
// same vector.
Value& ValueMap::operator[](const std::string& key) {
    auto& entries = mutableEntries();
    for (auto& entry : entries) {
        if (entry.first == key) return entry.second;
    }
    entries.emplace_back(key, Value());
    return entries.back().second;
}

size_t ValueMap::size() const {
    return entries_ ? entries_->size() : 0;
}

std::vector<ValueMap::Entry>::const_iterator ValueMap::begin() const {
    static const std::vector<Entry> none;
    return entries_ ? entries_->cbegin() : none.cbegin();
}

std::vector<ValueMap::Entry>::const_iterator ValueMap::end() const {
    static const std::vector<Entry> none;
    return entries_ ? entries_->cend() : none.cend();
}

// Copies of a map share their entries until one of them changes (then it takes its own), so
// a copy behaves as a value while passing trees around stays cheap.
std::vector<ValueMap::Entry>& ValueMap::mutableEntries() {
    if (!entries_) {
        entries_ = std::make_shared<std::vector<Entry>>();
    } else if (entries_.use_count() > 1) {
        // Copies one level: nested maps in the new vector still share their entries and split off
        // when they change in turn.
        entries_ = std::make_shared<std::vector<Entry>>(*entries_);
    }
    return *entries_;
}

bool Value::asBool() const {
    switch (getType()) {
        case Type::Boolean:
            return std::get<bool>(data_);
        case Type::Integer:
            return std::get<int64_t>(data_) != 0;
        case Type::Real:
            return std::get<double>(data_) != 0.0;
        case Type::String: {
            const std::string_view s = trimmed(std::get<std::string>(data_));
            if (equalsIgnoringCase(s, "true") || equalsIgnoringCase(s, "yes")) return true;
            // Words such as "no" or "on" hold no number, so they read as false, while "0.5" is
            // true.
            return numberFromText(s) != 0.0;
        }
        default:
            return false;
    }
}

int Value::asInt() const {
    switch (getType()) {
        case Type::Boolean:
            return std::get<bool>(data_) ? 1 : 0;
        case Type::Integer:
            return clampToInt(std::get<int64_t>(data_));
        case Type::Real: {
            const double d = std::get<double>(data_);
            if (std::isnan(d)) return 0;
            // Saturates before the cast, which is undefined for a double outside the range of int;
            // inside it the fraction is cut, so -2.9 gives -2.
            if (d >= static_cast<double>(std::numeric_limits<int>::max()))
                return std::numeric_limits<int>::max();
            if (d <= static_cast<double>(std::numeric_limits<int>::min()))
                return std::numeric_limits<int>::min();
            return static_cast<int>(d);
        }
        case Type::String:
            return clampToInt(integerFromText(std::get<std::string>(data_)));
        default:
            return 0;
    }
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::Boolean:
            return std::get<bool>(data_) ? 1.0 : 0.0;
        case Type::Integer:
            return static_cast<double>(std::get<int64_t>(data_));
        case Type::Real:
            return std::get<double>(data_);
        case Type::String:
            return numberFromText(std::get<std::string>(data_));
        default:
            return 0.0;
    }
}

std::string Value::asString() const {
    char buffer[64];
    switch (getType()) {
        case Type::Boolean:
            return std::get<bool>(data_) ? "true" : "false";
        case Type::Integer: {
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::get<int64_t>(data_));
            return ec == std::errc() ? std::string(buffer, end) : std::string();
        }
        case Type::Real: {
            // The shortest text that reads back as the same double: 0.1 gives "0.1" and 5.0 gives
            // "5".
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(data_));
            return ec == std::errc() ? std::string(buffer, end) : std::string();
        }
        case Type::String:
            return std::get<std::string>(data_);
        default:
            return {};
    }
}

// Another type gives a shared empty vector, so the result can be iterated either way; a real one
// lasts only while this value holds it.
const ValueVector& Value::asValueVector() const {
    static const ValueVector none;
    const auto* v = std::get_if<ValueVector>(&data_);
    return v ? *v : none;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap none;
    const auto* m = std::get_if<ValueMap>(&data_);
    return m ? *m : none;
}

}  // namespace engine
