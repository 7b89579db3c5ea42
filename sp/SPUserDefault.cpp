#include "sp/SPUserDefault.h"

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "engine/storage/UserDefault.h"
#include "sp/SPEncryption.h"

namespace {

std::string boolText(bool value) {
    return value ? "1" : "0";
}
std::string integerText(int64_t value) {
    return std::to_string(value);
}

std::string floatText(float value) {
    // "%f" of the largest float needs 47 characters.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    return buffer;
}

// atoi's reading (leading blanks, sign, digits, 0 when none), but clamped instead of undefined
// when a damaged entry holds a number out of range.
int parseInteger(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The same reading in 64 bits; strtoll clamps a number out of range.
int64_t parseInteger64(const std::string& text) {
    static_assert(sizeof(long long) == sizeof(int64_t));
    return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
}

// strtod narrowed to float; a value beyond the float range becomes an infinity rather than an
// undefined conversion.
float parseFloat(const std::string& text) {
    const double value = std::strtod(text.c_str(), nullptr);
    if (value > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

void report(const SPUserDefault::ReadCallback& callback, bool usable) {
    if (callback) callback(usable);
}

}  // namespace

std::shared_ptr<SPUserDefault> SPUserDefault::getInstance() {
    if (!_spUserDefaultInstance) _spUserDefaultInstance.reset(new SPUserDefault());
    return _spUserDefaultInstance;
}

void SPUserDefault::destroyInstance() {
    _spUserDefaultInstance.reset();
}

const std::string& SPUserDefault::enciphered(const char* key, std::string& spare) {
    const std::string_view text = key ? std::string_view(key) : std::string_view();
    if (auto known = cipherKeys_.find(text); known != cipherKeys_.end()) return known->second;
    // The game's keys are a few dozen names. Past the bound (a caller making up keys) nothing
    // more is kept, and nothing kept is dropped: a read callback may be holding its letters.
    if (cipherKeys_.size() >= kRememberedKeys) return spare = SPEncryption::encryptString(text);
    return cipherKeys_.emplace(std::string(text), SPEncryption::encryptString(text)).first->second;
}

void SPUserDefault::writeText(const std::string& cipherKey, const std::string& text) {
    engine::UserDefault::getInstance()->setStringForKey(cipherKey, SPEncryption::encryptString(text));
}

std::string SPUserDefault::readText(const std::string& cipherKey, const std::string& defaultText,
                                    const ReadCallback& callback) {
    // An absent key reads as its default would once stored, so a default with a text reads as
    // usable.
    std::string text;
    engine::UserDefault::getInstance()->readStringForKey(cipherKey, [&](const std::string* stored) {
        text = stored ? SPEncryption::decryptString(*stored) : SPEncryption::readableText(defaultText);
    });
    report(callback, !text.empty());
    return text;
}

void SPUserDefault::setBoolForKey(const char* key, bool value) {
    std::string spare;
    writeText(enciphered(key, spare), boolText(value));
}
void SPUserDefault::setIntegerForKey(const char* key, int value) {
    std::string spare;
    writeText(enciphered(key, spare), integerText(value));
}
void SPUserDefault::setFloatForKey(const char* key, float value) {
    std::string spare;
    writeText(enciphered(key, spare), floatText(value));
}
void SPUserDefault::setStringForKey(const char* key, std::string value) {
    std::string spare;
    writeText(enciphered(key, spare), value);
}
void SPUserDefault::setInteger64ForKey(const char* key, int64_t value) {
    std::string spare;
    writeText(enciphered(key, spare), integerText(value));
}

bool SPUserDefault::getBoolForKey(const char* key, bool defaultValue, ReadCallback callback) {
    std::string spare;
    const std::string& cipherKey = enciphered(key, spare);
    const std::string text = readText(cipherKey, boolText(defaultValue), callback);
    if (text.empty()) {
        writeText(cipherKey, boolText(defaultValue));
        return defaultValue;
    }
    return text == "1";
}

int SPUserDefault::getIntegerForKey(const char* key, int defaultValue, ReadCallback callback) {
    std::string spare;
    const std::string& cipherKey = enciphered(key, spare);
    const std::string text = readText(cipherKey, integerText(defaultValue), callback);
    if (text.empty()) {
        writeText(cipherKey, integerText(defaultValue));
        return defaultValue;
    }
    return parseInteger(text);
}

int64_t SPUserDefault::getInteger64ForKey(const char* key, int64_t defaultValue, ReadCallback callback) {
    std::string spare;
    const std::string& cipherKey = enciphered(key, spare);
    const std::string text = readText(cipherKey, integerText(defaultValue), callback);
    if (text.empty()) {
        writeText(cipherKey, integerText(defaultValue));
        return defaultValue;
    }
    return parseInteger64(text);
}

float SPUserDefault::getFloatForKey(const char* key, float defaultValue, ReadCallback callback) {
    std::string spare;
    const std::string& cipherKey = enciphered(key, spare);
    const std::string text = readText(cipherKey, floatText(defaultValue), callback);
    if (text.empty()) {
        writeText(cipherKey, floatText(defaultValue));
        return defaultValue;
    }
    return parseFloat(text);
}

std::string SPUserDefault::getStringForKey(const char* key, std::string defaultValue, ReadCallback callback) {
    std::string spare;
    const std::string& cipherKey = enciphered(key, spare);
    std::string text = readText(cipherKey, defaultValue, callback);
    if (text.empty()) {
        writeText(cipherKey, defaultValue);
        return defaultValue;
    }
    return text;
}

void SPUserDefault::removeValue(const char* key) {
    std::string spare;
    engine::UserDefault::getInstance()->deleteValueForKey(enciphered(key, spare));
}
