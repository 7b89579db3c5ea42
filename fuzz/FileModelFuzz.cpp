// The JSON file model over whatever its file holds, plain and enciphered: it must come up as
// an object, and what it saves must read back as the same document.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/storage/FileUtils.h"
#include "fuzz/FuzzSupport.h"
#include "sp/SPEncryption.h"
#include "sp/SPFileModel.h"

namespace {

class Model : public SPFileModel {
  public:
    Model(std::string name, bool enciphered) : SPFileModel(std::move(name), enciphered, DeferredLoad{}) {
        preload();
    }
    const rapidjson::Document& document() const { return document_; }
};

// Compared as text: the value comparison of rapidjson looks duplicate members up by name and so
// calls two copies of one document different.
std::string compact(const rapidjson::Document& document) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

void loadSaveReload(const std::string& name, bool enciphered) {
    auto first = engine::make<Model>(name, enciphered);
    FUZZ_CHECK(first->document().IsObject());
    first->save();
    auto second = engine::make<Model>(name, enciphered);
    FUZZ_CHECK(compact(second->document()) == compact(first->document()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = fuzz::scratchFolder();
    engine::FileUtils::getInstance().setWritablePath(folder);
    const std::string_view text = fuzz::asText(data, size);

    fuzz::writeFile(folder + "plain.json", text);
    loadSaveReload("plain.json", false);

    // The input as the letters of an enciphered file, and as the JSON inside one.
    fuzz::writeFile(folder + "letters.json", text);
    loadSaveReload("letters.json", true);
    fuzz::writeFile(folder + "inside.json", SPEncryption::encryptString(std::string(text)));
    loadSaveReload("inside.json", true);
    return 0;
}
