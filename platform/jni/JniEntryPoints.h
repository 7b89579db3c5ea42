#pragma once
// The JNI side of the native library: JNI_OnLoad keeps the JavaVM, finds the host class
// (its name is a build setting), registers the four entry points as its native methods and
// installs the JNI host behind NativeHelper.

#include <jni.h>

namespace platform {

// The host class in JNI form ("org/example/Host").
const char* hostClassName();
// Registers the entry points on the class; false (after a log line) when that fails.
bool registerEntryPoints(JNIEnv* env, jclass hostClass);
// What JNI_OnLoad does; tests that made their own JVM call it the same way.
jint onLoad(JavaVM* vm);

}  // namespace platform
