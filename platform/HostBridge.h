#pragma once
// What NativeHelper calls into: the host activity's static methods, reached by name and JNI
// signature. On Android (and in the JVM tests) that is JNI into the host class; on the desktop
// an in-process stand-in answers the same names.

#include <string>
#include <vector>

namespace platform {

class HostBridge {
  public:
    virtual ~HostBridge() = default;

    // Calls a static method that returns void and takes the strings given (0 to 3), as the
    // signature says. False when the host has no such method; then nothing was called.
    virtual bool callVoid(const std::string& name, const std::string& signature,
                          const std::vector<std::string>& args) = 0;
    // Calls a static "()Z" method; false when the method is missing.
    virtual bool callBool(const std::string& name) = 0;
};

}  // namespace platform
