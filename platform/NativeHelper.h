#pragma once
// The game's one way into the host activity: static methods of the host class called by name
// and JNI signature, and four entry points the host calls back. Texts cross as UTF-8.
//
// The four callback slots are process-wide, empty at start, and stay registered after they
// have run; a new registration replaces the old one. A method the host lacks is not called
// (a callback stored by the same call stays stored) and a bool check then reads false.
//
// NOTE: callbacks run on the thread that calls the entry point; the host calls them on the
// engine's main thread because the callbacks change game state.

#include <functional>
#include <memory>
#include <string>

#include "platform/HostBridge.h"

namespace platform {

class NativeHelper {
  public:
    using ShareCallback = std::function<void(bool)>;
    using NameCallback = std::function<void(const std::string&)>;
    using HeyzapCallback = std::function<void(const std::string&, int)>;
    using NameCallback2 = std::function<void(const std::string&, const std::string&)>;

    static void callFunc(const std::string& name);
    static void callFuncStr(const std::string& name, const std::string& a);
    static void callFuncStr(const std::string& name, const std::string& a, const std::string& b);
    static void callFuncStr(const std::string& name, const std::string& a, const std::string& b,
                            const std::string& c);
    static bool getBoolFromFunc(const std::string& name);
    static void callFuncWithCallback(const std::string& name, NameCallback f);
    static void callFuncStrWithCallback2(const std::string& name, const std::string& a, const std::string& b,
                                         NameCallback2 f);
    static void callFuncShareCallback(const std::string& name, ShareCallback f);
    static void callFuncForHeyzapWithCallback(const std::string& name, HeyzapCallback f);
    static void setShareCallback(ShareCallback f);
    static void setHeyzapCallback(HeyzapCallback f);

    // The entry points; the JNI natives and the desktop host both land here.
    static void onShareDidFinish(bool finished);
    static void nativeReturnName(const std::string& text);
    static void heyzapVideoCompleted(const std::string& tag, int state);
    static void nativeReturnName2(const std::string& a, const std::string& b);

    // The host the calls go to: a desktop host until another is installed (the JNI library
    // installs its host when a JVM loads it). None brings the default back on the next call.
    static void setHost(std::unique_ptr<HostBridge> host);
    static HostBridge& host();
    // Empties the four slots (a fresh process has them empty; tests start each case so).
    static void clearCallbacks();
};

}  // namespace platform
