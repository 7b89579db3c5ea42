#pragma once
// One JSON document in memory mirrored in one file of the writable folder. The file holds the
// document's compact JSON text, plain or (for enciphered models) through SPEncryption; nothing
// else, no header or checksum. Loaded once at construction; subclasses change the document
// and call save() after every change.

#include <functional>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "engine/base/Ref.h"

class SPFileModel : public engine::Ref {
  public:
    // A plain model on the file `fileName` (a bare name), loaded at once.
    explicit SPFileModel(std::string fileName);
    ~SPFileModel() override;

    // Loads the file into the document, creating it with {} when it is missing. Unusable
    // content (or no regular file, or one far larger than a save) gives an empty object and the
    // log line "invalida data: <path>".
    virtual void preload();
    virtual std::string getFileName() const;
    // The writable folder followed directly by the file name.
    virtual std::string getFilePath();

    // Rewrites the whole file atomically (a crash leaves the old or the new content). On a
    // failure the document in memory stays as it is. A file that could not be read or
    // deciphered at load is first kept aside as "<file>.damaged-<n>"; when that fails the save
    // is skipped, so a passing read error never destroys the file.
    void save();

    // Every change is on disk: the last save landed, none waits behind a hold or on the writer.
    bool isSaved() const;
    // Called on the main thread whenever a save lands and leaves every change on disk.
    void setOnSaved(std::function<void()> onSaved);

    // While held, saves (and the creation of a missing file) only mark the model changed;
    // the last release writes once. Holds nest.
    void holdSaves();
    void releaseSaves();

    // With writes on the worker, save() hands the text to one writer thread shared by every
    // model and returns: the fsync costs no frame. The order of saves is kept, a failure is
    // tried again as before, and a load waits for the writes first. The runner turns it on
    // (and waits at fixed points); off, save() writes before it returns.
    static void setWritesOnWorker(bool onWorker);
    // Blocks until the writes handed over so far are on disk (their outcomes still wait for
    // the main-thread queue).
    static void waitForWrites();

    rapidjson::Document::AllocatorType& getAllocator() { return document_.GetAllocator(); }

  private:
    // The document's memory. A save holds a few hundred bytes: blocks of a few KiB, not the
    // library's 64 KiB, cost a phone less and each load less. Declared before the document.
    static constexpr size_t kMemoryBlockBytes = 4096;
    rapidjson::MemoryPoolAllocator<> memory_{kMemoryBlockBytes};

  protected:
    struct DeferredLoad {};
    // For subclasses that must set things up (the enciphered flag) before the first load:
    // nothing is loaded; the subclass runs preload() itself.
    SPFileModel(std::string fileName, bool enciphered, DeferredLoad);

    rapidjson::Document document_{&memory_};
    std::string fileName_;
    bool enciphered_ = false;

  private:
    bool damagedOnDisk_ = false;  // the file holds something unusable that is not ours yet
    int saveHolds_ = 0;
    bool savePending_ = false;
    static constexpr float kRetryDelay = 0.25f;  // seconds between tries of a failed save
    bool retrying_ = false;                      // a save failed; it is tried again until one lands
    bool lastSaveLanded_ = true;
    void saved(bool ok, const std::string& path, const std::string& error);
    // Written-back outcomes check that the model still lives.
    std::shared_ptr<SPFileModel*> alive_ = std::make_shared<SPFileModel*>(this);
    int writesInFlight_ = 0;  // handed to the writer thread, outcome not back yet
    std::function<void()> onSaved_;
    std::string savedText_;  // the last save's JSON; its room serves the next
};
