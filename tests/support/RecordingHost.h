#pragma once
// A host that remembers every call the bridge makes, answers the bool checks as the test sets
// them, and lacks the methods the test names as missing.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/HostBridge.h"

namespace testing_support {

struct HostCallRecord {
    std::string name;
    std::string signature;
    std::vector<std::string> args;
    bool operator==(const HostCallRecord&) const = default;
};

class RecordingHost : public platform::HostBridge {
  public:
    bool callVoid(const std::string& name, const std::string& signature,
                  const std::vector<std::string>& args) override {
        if (missing.count(name)) return false;
        calls.push_back({name, signature, args});
        return true;
    }
    bool callBool(const std::string& name) override {
        if (missing.count(name)) return false;
        calls.push_back({name, "()Z", {}});
        auto it = answers.find(name);
        return it != answers.end() && it->second;
    }

    std::vector<HostCallRecord> calls;
    std::map<std::string, bool> answers;
    std::set<std::string> missing;
};

}  // namespace testing_support
