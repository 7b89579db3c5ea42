#pragma once
// The engine's key-value settings store: one file in the writable folder.
// Keys and values are byte strings (any bytes round-trip); typed getters parse them.
// Writes reach the disk atomically, off the frame (a writer thread), and at once on flush().

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class UserDefault {
  public:
    // The shared store, opened on first use from "<writable folder>/UserDefault.store".
    static UserDefault* getInstance();
    // Flushes and forgets the shared store; the next getInstance() reads the file again.
    // Tests use it to simulate a restart of the process.
    static void destroyInstance();

    // Opens a store on a given file (the shared one uses the writable folder).
    explicit UserDefault(std::string filePath);
    // For the fuzz targets, whose files are in memory: stores opened after setting it false
    // write only when flushed (or destroyed), on the caller's thread, with no writer thread.
    static void setWriterThreadForTesting(bool enabled);
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.f) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {}) const;
    // The same reading, with nothing when the key is absent: a caller whose default costs
    // something to make (an enciphered text) makes it only when needed.
    std::optional<std::string> findStringForKey(const std::string& key) const;
    // The same text handed to `read` where it is stored, not copied (nullptr when the key is
    // absent): for a caller that turns it into something else at once. `read` runs under the
    // store's lock and must not use the store.
    void readStringForKey(const std::string& key, const std::function<void(const std::string*)>& read) const;
    bool hasKey(const std::string& key) const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    // Takes the text over instead of copying it.
    void setStringForKey(const std::string& key, std::string&& value);
    void deleteValueForKey(const std::string& key);

    // Changes made while a batch lives reach the disk in the same write: after a crash the file
    // holds all of them or none. Keep it short (the writer thread waits for its end) and do not
    // flush() inside it.
    class Batch {
      public:
        explicit Batch(UserDefault& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        UserDefault& store_;
    };

    // Writes pending changes now and waits until they are on disk. False when that write
    // failed (it was logged and is being retried).
    bool flush();
    const std::string& getFilePath() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
