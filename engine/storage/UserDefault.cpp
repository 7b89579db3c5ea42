/*
 * A key-value store kept in memory and saved to one file. Impl loads the entries at construction;
 * getters read them under a mutex, and setters change them under it and then tell the
 * CoalescingFileWriter, which calls back into snapshot() for the bytes to write. Values are held
 * as a type plus text, so a getter converts when the type asked for differs from the one stored.
 * An open Batch holds snapshot() back, so flush() must not be called while one is open.
 */
#include "engine/storage/UserDefault.h"

#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/storage/CoalescingFileWriter.h"
#include "engine/storage/FileSystemCalls.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefaultFormat.h"

namespace engine {
namespace {

using Type = UserDefaultFormat::Type;
using Stored = UserDefaultFormat::Stored;
using Entries = UserDefaultFormat::Entries;

// Succeeds only when the entire text is one number: "12" gives 12, while "12abc", " 12", "" and a
// value out of range for T give nullopt.
template <typename T>
std::optional<T> parseWhole(const std::string& text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// to_chars writes the shortest text that reads back as the same value, so a float survives saving
// and loading unchanged, and the C locale has no influence.
template <typename T>
std::string formatNumber(T value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Converting a double outside the range of int is undefined behaviour, so the limits are tested
// before the cast. 3e9 becomes 2147483647, -3.9 becomes -3 and NaN becomes 0.
int clampToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

}  // namespace

namespace {
// Read once, when an Impl is built; a later change affects only stores created after it.
std::atomic<bool> gWriterThread{true};
}  // namespace

struct UserDefault::Impl {
    explicit Impl(std::string path)
        : filePath(std::move(path)),
          entries(load(filePath)),
          writer(
              filePath, [this] { return snapshot(); }, CoalescingFileWriter::kDefaultRetryDelay,
              gWriterThread.load() ? CoalescingFileWriter::Mode::Thread
                                   : CoalescingFileWriter::Mode::OnFlush) {}

    // Produces the starting entries. A missing file is a normal first start and is not logged; a
    // file that cannot be read or decoded is moved aside before the store starts empty, so that
    // the next save does not replace it.
    static Entries load(const std::string& path) {
        // Allowed only to the one writer of the path, so two stores must not be open on the same
        // file.
        FileUtils::removeAtomicWriteLeftovers(path);
        struct stat status {};
        if (FileSystemCalls::current().stat(path, status) != 0 && (errno == ENOENT || errno == ENOTDIR))
            return {};
        std::string problem;
        std::string data;
        if (FileUtils::readFileContents(path, data, FileUtils::kSaveFileLimit, &problem)) {
            if (auto decoded = UserDefaultFormat::decode(data)) return std::move(*decoded);
            problem = "damaged";
        } else {
            // readFileContents leaves the problem empty for a missing file; here that means it
            // vanished after the stat above.
            problem = "unreadable (" + (problem.empty() ? std::string("gone while read") : problem) + ")";
        }
        int error = 0;
        const std::string aside = FileUtils::setAsideDamaged(path, error);
        log("UserDefault: %s store %s, %s%s; starting empty", problem.c_str(), path.c_str(),
            aside.empty() ? "could not be moved aside: " : "kept as ",
            aside.empty() ? std::strerror(error) : aside.c_str());
        return {};
    }

    // Called by the writer for the content to save. Waiting releases the mutex, so the batch can
    // go on changing entries, and encoding happens under the lock, so the result is one consistent
    // state.
    std::string snapshot() {
        std::unique_lock lock(mutex);
        // A batch's changes reach the disk in one write: none of them before it ends.
        batchEnded.wait(lock, [this] { return batches == 0; });
        return UserDefaultFormat::encode(entries);
    }

    // Batches are counted, not flagged: with two open, saving resumes after the second one ends.
    void beginBatch() {
        std::lock_guard lock(mutex);
        ++batches;
    }

    void endBatch() {
        {
            std::lock_guard lock(mutex);
            --batches;
        }
        batchEnded.notify_all();
    }

    bool inBatch() const {
        std::lock_guard lock(mutex);
        return batches > 0;
    }

    // Returns a copy, because another thread may change or erase the entry once the lock is
    // released.
    std::optional<Stored> find(const std::string& key) const {
        std::lock_guard lock(mutex);
        auto it = entries.find(key);
        if (it == entries.end()) return std::nullopt;
        return it->second;
    }

    void set(const std::string& key, Stored value) {
        {
            std::lock_guard lock(mutex);
            auto it = entries.find(key);
            // Storing an equal value again does not mark the store changed, so it causes no write.
            if (it != entries.end() && it->second == value) return;
            if (it != entries.end())
                it->second = std::move(value);
            else
                entries.emplace(key, std::move(value));
        }
        // Called after the lock is released, since the writer's snapshot takes the same mutex.
        writer.markChanged();
    }

    void erase(const std::string& key) {
        {
            std::lock_guard lock(mutex);
            if (entries.erase(key) == 0) return;
        }
        writer.markChanged();
    }

    const std::string filePath;
    mutable std::mutex mutex;
    std::condition_variable batchEnded;
    int batches = 0;  // open Batch objects
    Entries entries;
    CoalescingFileWriter writer;  // last: its thread reads the members above
};

namespace {
std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}
}  // namespace

// Creation happens under the lock, file loading included, so two threads asking at once share one
// store. The pointer is good until destroyInstance().
UserDefault* UserDefault::getInstance() {
    std::lock_guard lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot)
        slot =
            std::make_unique<UserDefault>(FileUtils::getInstance().getWritablePath() + "UserDefault.store");
    return slot.get();
}

void UserDefault::destroyInstance() {
    std::unique_ptr<UserDefault> old;
    {
        std::lock_guard lock(instanceMutex());
        old = std::move(instanceSlot());
    }
    // The destructor flushes; done outside the lock so a slow disk holds up nobody else.
}

void UserDefault::setWriterThreadForTesting(bool enabled) {
    gWriterThread.store(enabled);
}

UserDefault::UserDefault(std::string filePath) : impl_(std::make_unique<Impl>(std::move(filePath))) {}

UserDefault::~UserDefault() = default;

// Numbers count as true when they are not zero. A string converts only if it is "true", "1",
// "false" or "0"; other text, such as "yes", gives the default.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto stored = impl_->find(key);
    if (!stored) return defaultValue;
    switch (stored->type) {
        case Type::Boolean:
            return stored->bytes == "1";
        case Type::Integer:
            return parseWhole<int>(stored->bytes).value_or(0) != 0;
        case Type::Real:
            return parseWhole<float>(stored->bytes).value_or(0.f) != 0.f;
        case Type::String:
            if (stored->bytes == "true" || stored->bytes == "1") return true;
            if (stored->bytes == "false" || stored->bytes == "0") return false;
            return defaultValue;
    }
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto stored = impl_->find(key);
    if (!stored) return defaultValue;
    switch (stored->type) {
        case Type::Boolean:
            return stored->bytes == "1" ? 1 : 0;
        case Type::Integer:
        case Type::String:
            // The exact integer is tried first, then a double for what int cannot hold. "3.7"
            // gives 3, "3000000000" is clamped to 2147483647 and "abc" gives the default.
            if (auto i = parseWhole<int>(stored->bytes)) return *i;
            if (auto d = parseWhole<double>(stored->bytes)) return clampToInt(*d);
            return defaultValue;
        case Type::Real:
            return clampToInt(parseWhole<double>(stored->bytes).value_or(0.0));
    }
    return defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    auto stored = impl_->find(key);
    if (!stored) return defaultValue;
    if (stored->type == Type::Boolean) return stored->bytes == "1" ? 1.f : 0.f;
    // Integers, reals and strings share this path, as all are stored as text; text that is not a
    // number gives the default.
    return parseWhole<float>(stored->bytes).value_or(defaultValue);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto text = findStringForKey(key);
    // The default stands in only for a missing key; a stored empty string is returned as it is.
    return text ? std::move(*text) : defaultValue;
}

std::optional<std::string> UserDefault::findStringForKey(const std::string& key) const {
    std::optional<std::string> text;
    readStringForKey(key, [&text](const std::string* stored) {
        if (stored) text = *stored;
    });
    return text;
}

// Hands the stored text to the callback without copying it, or null when the key is missing. The
// callback runs with the mutex held, so it must not call into this store again, which would
// deadlock, and must not keep the pointer. Booleans arrive as "true" or "false", numbers as their
// stored text.
void UserDefault::readStringForKey(const std::string& key,
                                   const std::function<void(const std::string*)>& read) const {
    static const std::string kTrue = "true", kFalse = "false";
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->entries.find(key);
    if (it == impl_->entries.end()) return read(nullptr);
    const Stored& stored = it->second;
    if (stored.type == Type::Boolean) return read(stored.bytes == "1" ? &kTrue : &kFalse);
    read(&stored.bytes);
}

bool UserDefault::hasKey(const std::string& key) const {
    return impl_->find(key).has_value();
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    impl_->set(key, {Type::Boolean, value ? "1" : "0"});
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    impl_->set(key, {Type::Integer, formatNumber(value)});
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    impl_->set(key, {Type::Real, formatNumber(value)});
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    impl_->set(key, {Type::String, value});
}

// Moves the text into the store, which spares a copy of long strings.
void UserDefault::setStringForKey(const std::string& key, std::string&& value) {
    impl_->set(key, {Type::String, std::move(value)});
}

void UserDefault::deleteValueForKey(const std::string& key) {
    impl_->erase(key);
}

bool UserDefault::flush() {
    // The writer would wait for the batch, and the batch for this.
    assert(!impl_->inBatch() && "flush() inside a UserDefault::Batch");
    return impl_->writer.flush();
}

// Keeps a reference, so the store has to outlive the Batch.
UserDefault::Batch::Batch(UserDefault& store) : store_(store) {
    store_.impl_->beginBatch();
}

UserDefault::Batch::~Batch() {
    store_.impl_->endBatch();
}

// The path is const from construction on, so it is read without the lock.
const std::string& UserDefault::getFilePath() const {
    return impl_->filePath;
}

}  // namespace engine
