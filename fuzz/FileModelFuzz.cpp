// The JSON file model over whatever its file holds, plain and enciphered: it must come up as
// an object, and what it saves must read back as the same document, every number to the bit.

#include <cmath>
#include <string_view>

#include "engine/storage/FileUtils.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MemoryFileSystem.h"
#include "sp/SPEncryption.h"
#include "sp/SPFileModel.h"

namespace {

class Model : public SPFileModel {
  public:
    Model(std::string name, bool enciphered) : SPFileModel(std::move(name), enciphered, DeferredLoad{}) {
        preload();
    }
    const rapidjson::Value& document() const { return document_; }
};

// Same shape, names, strings and numbers, doubles to the bit (the file model reads every number
// exactly). Members are compared in order: the value comparison of rapidjson looks them up by
// name and so calls two copies of a document with duplicate members different.
bool alike(const rapidjson::Value& a, const rapidjson::Value& b) {
    if (a.IsDouble() || b.IsDouble()) {
        if (!a.IsDouble() || !b.IsDouble()) return false;
        const double x = a.GetDouble(), y = b.GetDouble();
        return x == y && std::signbit(x) == std::signbit(y);
    }
    if (a.GetType() != b.GetType()) return false;
    if (a.IsNumber()) return a == b;
    if (a.IsString()) {
        return a.GetStringLength() == b.GetStringLength() &&
               std::string_view(a.GetString(), a.GetStringLength()) ==
                   std::string_view(b.GetString(), b.GetStringLength());
    }
    if (a.IsArray()) {
        if (a.Size() != b.Size()) return false;
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i) {
            if (!alike(a[i], b[i])) return false;
        }
        return true;
    }
    if (a.IsObject()) {
        if (a.MemberCount() != b.MemberCount()) return false;
        for (auto x = a.MemberBegin(), y = b.MemberBegin(); x != a.MemberEnd(); ++x, ++y) {
            if (!alike(x->name, y->name) || !alike(x->value, y->value)) return false;
        }
        return true;
    }
    return a == b;
}

void loadSaveReload(const std::string& name, bool enciphered) {
    auto first = engine::make<Model>(name, enciphered);
    FUZZ_CHECK(first->document().IsObject());
    first->save();
    auto second = engine::make<Model>(name, enciphered);
    FUZZ_CHECK(alike(second->document(), first->document()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFileSystem& files = fuzz::memoryScratchFolder();
    const std::string& folder = fuzz::scratchFolder();
    const std::string_view text = fuzz::asText(data, size);
    files.clear();

    // One reading per input, picked by its first byte (kept in the text): plain, the input as
    // the letters of an enciphered file, or as the JSON inside one. A load, save and reload
    // each costs a few allocations per value under the sanitizers.
    switch (size == 0 ? 0 : data[0] % 3) {
        case 0:
            files.put(folder + "plain.json", text);
            loadSaveReload("plain.json", false);
            break;
        case 1:
            files.put(folder + "letters.json", text);
            loadSaveReload("letters.json", true);
            break;
        default:
            files.put(folder + "inside.json", SPEncryption::encryptString(std::string(text)));
            loadSaveReload("inside.json", true);
            break;
    }
    // Everything the input made is freed within it, so the leak check sees a real leak only.
    files.clear();
    return 0;
}
