#pragma once
// The host activity reached through JNI: each call looks the class's static method up by
// name and signature, calls it and frees every local reference it made. A missing method
// leaves a pending NoSuchMethodError, which is cleared so the next JNI call works; so is an
// exception the method itself throws. A thread the JVM does not know yet is attached first.

#include <jni.h>

#include "platform/HostBridge.h"

namespace platform {

class JniHost : public HostBridge {
  public:
    // Keeps a global reference to the host class (found once, on a thread whose class loader
    // knows it: on Android only JNI_OnLoad's is).
    JniHost(JavaVM* vm, JNIEnv* env, jclass hostClass);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    bool callVoid(const std::string& name, const std::string& signature,
                  const std::vector<std::string>& args) override;
    bool callBool(const std::string& name) override;

    // The calling thread's environment, attaching the thread when the JVM does not know it
    // (it is detached again when the thread ends). None when attaching fails.
    static JNIEnv* environment(JavaVM* vm);

  private:
    // The method, or none (and the pending exception cleared) when the class lacks it.
    jmethodID findMethod(JNIEnv* env, const std::string& name, const std::string& signature);
    // Clears and logs an exception the host method threw.
    static void clearException(JNIEnv* env, const std::string& name);

    JavaVM* vm_;
    jclass hostClass_;  // a global reference
};

}  // namespace platform
