#pragma once
// The protected settings store: every key and value goes through SPEncryption before it
// reaches the engine's key-value store, which therefore holds only letter texts.
// No value is cached; every read goes to the engine store (only the keys' letters are kept).
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class SPUserDefault {
  public:
    // Called once per read, before the getter returns: true when a usable stored text was
    // read, false when the entry was empty or invalid and the default was written back.
    using ReadCallback = std::function<void(bool)>;

    static std::shared_ptr<SPUserDefault> getInstance();
    // Forgets the shared instance; tests use it together with the engine store's
    // destroyInstance() to simulate a restart.
    static void destroyInstance();

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setStringForKey(const char* key, std::string value);
    // Whole numbers in 64 bits (times in seconds), stored as the same decimal text as
    // setIntegerForKey: each reads what the other wrote.
    void setInteger64ForKey(const char* key, int64_t value);

    bool getBoolForKey(const char* key, bool defaultValue, ReadCallback callback = {});
    int getIntegerForKey(const char* key, int defaultValue, ReadCallback callback = {});
    float getFloatForKey(const char* key, float defaultValue, ReadCallback callback = {});
    std::string getStringForKey(const char* key, std::string defaultValue, ReadCallback callback = {});
    // Clamped to the 64-bit range when the text holds more.
    int64_t getInteger64ForKey(const char* key, int64_t defaultValue, ReadCallback callback = {});

    void removeValue(const char* key);

  private:
    SPUserDefault() = default;

    // Both take the key enciphered, so a getter that writes its default back enciphers it once.
    // The deciphered stored text, or empty (after reporting false) when it is unusable.
    std::string readText(const std::string& cipherKey, const std::string& defaultText,
                         const ReadCallback& callback);
    void writeText(const std::string& cipherKey, const std::string& text);
    // The letters of `key`, enciphered once per key (every get and set needs them); in `spare`
    // once too many keys are kept.
    const std::string& enciphered(const char* key, std::string& spare);

    static constexpr size_t kRememberedKeys = 256;
    std::map<std::string, std::string, std::less<>> cipherKeys_;

    inline static std::shared_ptr<SPUserDefault> _spUserDefaultInstance;
};
