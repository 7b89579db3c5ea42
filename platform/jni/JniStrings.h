#pragma once
// Texts between the game's UTF-8 and Java strings. JNI's own "modified UTF-8" spells characters
// outside the Basic Multilingual Plane as two surrogates of three bytes each and NUL as two
// bytes, so everything crosses as UTF-16 instead. Malformed input becomes U+FFFD, never a
// crash.

#include <jni.h>

#include <string>

namespace platform {

std::u16string utf8ToUtf16(const std::string& utf8);
std::string utf16ToUtf8(const std::u16string& utf16);

// A new local reference; the caller deletes it. None when the JVM is out of memory.
jstring newJavaString(JNIEnv* env, const std::string& utf8);
// Copies the characters and releases them; a null string reads as "".
std::string fromJavaString(JNIEnv* env, jstring text);

}  // namespace platform
