#include "sp/SPFileModel.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <rapidjson/writer.h>

#include "engine/base/Log.h"
#include "engine/render/WorkerThread.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/storage/FileSystemCalls.h"
#include "engine/storage/FileUtils.h"
#include "sp/SPEncryption.h"

namespace {

bool somethingAt(const std::string& path) {
    struct stat st {};
    return engine::FileSystemCalls::current().lstat(path, st) == 0;
}

// The writer's output straight into the text, which keeps its room from one save to the next.
struct TextOut {
    using Ch = char;
    std::string& text;
    void Put(char c) { text.push_back(c); }
    void Flush() {}
};
// Found by the writer through the argument's namespace, as a library stream's are.
void PutUnsafe(TextOut& out, char c) {
    out.text.push_back(c);
}
void PutReserve(TextOut& out, size_t count) {
    out.text.reserve(out.text.size() + count);
}

// Compact JSON of `value`, or false when the writer refuses it (a NaN or infinite number).
// Enciphered text must stay below 0x80 in every byte or it could never be read back, so those
// models write non-ASCII characters as \u escapes; a plain model writes UTF-8 as it is.
bool serialise(const rapidjson::Value& value, bool asciiOnly, std::string& out) {
    out.clear();
    TextOut text{out};
    if (asciiOnly) {
        rapidjson::Writer<TextOut, rapidjson::UTF8<>, rapidjson::ASCII<>> writer(text);
        return value.Accept(writer);
    }
    rapidjson::Writer<TextOut> writer(text);
    return value.Accept(writer);
}

// Takes the writer's output and keeps none of it: whether a document can be written is known
// without building its text.
struct Discard {
    using Ch = char;
    void Put(char) {}
    void Flush() {}
};
void PutUnsafe(Discard&, char) {}
void PutReserve(Discard&, size_t) {}

// True when serialise() would take the document.
bool writable(const rapidjson::Value& value, bool asciiOnly) {
    Discard nowhere;
    if (asciiOnly) {
        rapidjson::Writer<Discard, rapidjson::UTF8<>, rapidjson::ASCII<>> writer(nowhere);
        return value.Accept(writer);
    }
    rapidjson::Writer<Discard> writer(nowhere);
    return value.Accept(writer);
}

// Builds the document as the library's own parse would, but reads every number from its text
// with the C library (correctly rounded): the library's quick number parse can land a unit off,
// and its full-precision parse misreads a zero with an exponent ("0e-51" gives 2.9e-70) and a
// number just past the double range ("1541e308" gives an infinity no save can write). A number
// beyond the double range makes the file unusable, as the library's own "number too big" does.
class ExactNumbers {
  public:
    explicit ExactNumbers(rapidjson::Document& document) : document_(document) {}

    bool Null() { return document_.Null(); }
    bool Bool(bool b) { return document_.Bool(b); }
    bool Int(int i) { return document_.Int(i); }
    bool Uint(unsigned u) { return document_.Uint(u); }
    bool Int64(int64_t i) { return document_.Int64(i); }
    bool Uint64(uint64_t u) { return document_.Uint64(u); }
    bool Double(double d) { return document_.Double(d); }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return document_.String(text, length, copy);
    }
    bool StartObject() { return document_.StartObject(); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        return document_.Key(text, length, copy);
    }
    bool EndObject(rapidjson::SizeType members) { return document_.EndObject(members); }
    bool StartArray() { return document_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return document_.EndArray(elements); }

    // The reader has checked the grammar; only the value is left to read.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const char* end = text + length;
        const bool whole =
            std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end;
        if (whole) {
            // The smallest type that holds it, as the library picks: int, unsigned, 64 bits.
            int64_t i = 0;
            if (auto [p, ec] = std::from_chars(text, end, i); ec == std::errc() && p == end) {
                if (i >= INT_MIN && i <= INT_MAX) return Int(static_cast<int>(i));
                if (i >= 0 && i <= static_cast<int64_t>(UINT_MAX)) return Uint(static_cast<unsigned>(i));
                return Int64(i);
            }
            uint64_t u = 0;
            if (auto [p, ec] = std::from_chars(text, end, u); ec == std::errc() && p == end) return Uint64(u);
        }
        const std::string copy(text, length);  // strtod needs the terminator
        errno = 0;
        const double d = std::strtod(copy.c_str(), nullptr);
        if (errno == ERANGE && std::isinf(d)) return false;
        return Double(d);
    }

  private:
    rapidjson::Document& document_;
};

// Iterative parsing: same grammar as the default, but deep nesting in a damaged file cannot
// exhaust the stack. False (the document unchanged) when the text is not one JSON value. The
// values are built in the document's own memory.
bool parseExactly(rapidjson::Document& document, const std::string& text) {
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    rapidjson::Reader reader;
    auto generate = [&](rapidjson::Document& handler) {
        // Bytes, not a C string: a NUL inside the file is an error, not its end.
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        ExactNumbers exact(handler);
        return !reader.Parse<kFlags>(stream, exact).IsError();
    };
    rapidjson::Document parsed(&document.GetAllocator());
    parsed.Populate(generate);
    if (reader.HasParseError()) return false;
    // A move of the value: the memory stays the document's.
    static_cast<rapidjson::Value&>(document) = static_cast<rapidjson::Value&>(parsed);
    return true;
}

bool gWritesOnWorker = false;

engine::WorkerThread& writer() {
    // Built first, so destroyed after the writer, which may still post to it.
    engine::MainThreadQueue::shared();
    static engine::WorkerThread thread;
    return thread;
}

}  // namespace

void SPFileModel::setWritesOnWorker(bool onWorker) {
    gWritesOnWorker = onWorker;
}

void SPFileModel::waitForWrites() {
    writer().waitIdle();
}

SPFileModel::SPFileModel(std::string fileName) : fileName_(std::move(fileName)) {
    document_.SetObject();
    preload();
}

SPFileModel::~SPFileModel() {
    if (engine::Director* director = engine::Director::getInstanceIfAlive())
        director->getScheduler().unscheduleAllForTarget(this);
}

SPFileModel::SPFileModel(std::string fileName, bool enciphered, DeferredLoad)
    : fileName_(std::move(fileName)), enciphered_(enciphered) {
    document_.SetObject();
}

std::string SPFileModel::getFileName() const {
    return fileName_;
}

std::string SPFileModel::getFilePath() {
    return engine::FileUtils::getInstance().getWritablePath() + fileName_;
}

void SPFileModel::preload() {
    if (fileName_.empty()) {
        engine::log("Yo forgot to set file name");
        return;
    }
    waitForWrites();
    const std::string path = getFilePath();
    // This model is the one writer of its file, so temporaries of a save cut short by a crash
    // can only be its own.
    engine::FileUtils::removeAtomicWriteLeftovers(path);
    damagedOnDisk_ = false;
    // Whatever stands at the path (a folder, a FIFO, a dangling link) is not replaced unseen: it
    // reads as damaged below and is kept aside at the first save.
    if (!somethingAt(path)) {
        document_.SetObject();
        if (saveHolds_ > 0) {
            savePending_ = true;
            return;
        }
        const std::string empty = "{}";
        // A failed write is logged by the engine; the load below then starts from nothing.
        (void)engine::FileUtils::writeFileAtomically(
            path, enciphered_ ? SPEncryption::encryptString(empty) : empty);
    }

    std::string text;
    std::string problem;
    if (!engine::FileUtils::readFileContents(path, text, engine::FileUtils::kSaveFileLimit, &problem) &&
        !problem.empty())
        engine::log("SPFileModel: cannot read %s: %s", path.c_str(), problem.c_str());
    if (enciphered_) text = SPEncryption::decryptString(text);

    // A document that cannot be written back (an escape that names half a surrogate pair has no
    // place in an enciphered file's ASCII) would refuse every later save: unusable as well.
    if (!parseExactly(document_, text) || !document_.IsObject() || !writable(document_, enciphered_)) {
        engine::log("invalida data: %s", path.c_str());
        document_.SetObject();
        // Only what exists can be lost; a missing file was never written.
        damagedOnDisk_ = somethingAt(path);
    }
}

bool SPFileModel::isSaved() const {
    return lastSaveLanded_ && !savePending_ && writesInFlight_ == 0;
}

void SPFileModel::setOnSaved(std::function<void()> onSaved) {
    onSaved_ = std::move(onSaved);
}

void SPFileModel::holdSaves() {
    ++saveHolds_;
}

void SPFileModel::releaseSaves() {
    if (saveHolds_ == 0 || --saveHolds_ > 0) return;
    if (savePending_) save();
}

void SPFileModel::save() {
    if (fileName_.empty()) {
        engine::log("Yo forgot to set file name");
        return;
    }
    // Held: the release writes the document as it is then; nothing to serialise now.
    if (saveHolds_ > 0) {
        savePending_ = true;
        return;
    }
    std::string& text = savedText_;
    if (!serialise(document_, enciphered_, text)) {
        engine::log("SPFileModel: %s not saved, the document holds a value JSON cannot write",
                    fileName_.c_str());
        lastSaveLanded_ = false;
        return;
    }
    savePending_ = false;
    const std::string path = getFilePath();
    std::string error;
    if (damagedOnDisk_) {
        int code = 0;
        const std::string aside = engine::FileUtils::setAsideDamaged(path, code);
        if (!aside.empty()) {
            engine::log("SPFileModel: unreadable %s kept as %s", path.c_str(), aside.c_str());
            damagedOnDisk_ = false;
        } else if (!somethingAt(path)) {
            damagedOnDisk_ = false;  // gone meanwhile: nothing left to lose
        } else {
            error = std::string("the unreadable file could not be kept aside: ") + std::strerror(code);
        }
    }
    // The document in memory stays the truth; a failed write (a full disk, an I/O error) is
    // tried again shortly, so a purchase is not lost to a passing failure.
    if (damagedOnDisk_) {
        saved(false, path, error);
        return;
    }
    std::string contents = enciphered_ ? SPEncryption::encryptString(text) : text;
    if (gWritesOnWorker) {
        std::weak_ptr<SPFileModel*> weak = alive_;
        ++writesInFlight_;
        writer().post([weak, path, contents = std::move(contents)] {
            std::string writeError;
            const bool ok = engine::FileUtils::writeFileAtomically(path, contents, writeError);
            engine::MainThreadQueue::shared().post([weak, ok, path, writeError] {
                if (auto model = weak.lock()) {
                    --(*model)->writesInFlight_;
                    (*model)->saved(ok, path, writeError);
                }
            });
        });
        return;
    }
    const bool ok = engine::FileUtils::writeFileAtomically(path, contents, error);
    saved(ok, path, error);
}

void SPFileModel::saved(bool ok, const std::string& path, const std::string& error) {
    if (ok) {
        if (retrying_) engine::log("SPFileModel: %s saved again", path.c_str());
        retrying_ = false;
        lastSaveLanded_ = true;
        if (onSaved_ && isSaved()) onSaved_();
        return;
    }
    lastSaveLanded_ = false;
    if (!retrying_) engine::log("SPFileModel: %s not saved (%s); retrying", path.c_str(), error.c_str());
    retrying_ = true;
    if (engine::Director* director = engine::Director::getInstanceIfAlive())
        director->getScheduler().schedule([this](float) { save(); }, this, 0.f, 0, kRetryDelay, false,
                                          "SPFileModel.retry");
}
