#pragma once
// The JVM the bridge's tests run against, started once per test process on the folder that
// holds the compiled test host class, and the host class's test-side methods.

#include <jni.h>

#include <string>
#include <vector>

namespace jvm_test {

JavaVM* vm();
// The calling thread's environment (the main thread is attached at start).
JNIEnv* env();
jclass hostClass();

// The recording host's books.
void resetHost();
void answer(bool internet, bool videoAvailable);
struct HostCall {
    std::string name;
    std::vector<std::u32string> args;  // as code points, read without the bridge's decoding
    bool operator==(const HostCall&) const = default;
};
std::vector<HostCall> calls();
// A Java string made by Java from code points; a new local reference.
jstring javaString(const std::u32string& text);

}  // namespace jvm_test
