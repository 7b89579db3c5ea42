/*
 * Carries calls from the game to the host and the host's answers back to stored callbacks.
 * Outgoing calls pick the signature that fits their number of strings and go through host(), which
 * makes a desktop host when none is installed. Calls that expect an answer first put their
 * callback in one of four slots, and the matching entry point runs whatever that slot holds when
 * the host reports.
 */
#include "platform/NativeHelper.h"

#include "platform/desktop/DesktopHost.h"

namespace platform {
namespace {
// The signature must agree with the number of strings passed: kVoid2, for instance, goes with
// exactly two arguments.
constexpr const char* kVoid0 = "()V";
constexpr const char* kVoid1 = "(Ljava/lang/String;)V";
constexpr const char* kVoid2 = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kVoid3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

struct Slots {
    NativeHelper::ShareCallback shareCallback;
    NativeHelper::NameCallback lastcallBack;
    NativeHelper::HeyzapCallback callBackForHeyzap;
    NativeHelper::NameCallback2 lastcallBackKey;
    std::unique_ptr<HostBridge> host;
};
Slots& slots() {
    static Slots s;
    return s;
}

}  // namespace

// Replacing the host destroys the previous one, so a reference taken from host() earlier must not
// be kept across this call.
void NativeHelper::setHost(std::unique_ptr<HostBridge> host) {
    slots().host = std::move(host);
}

HostBridge& NativeHelper::host() {
    auto& h = slots().host;
    if (!h) h = std::make_unique<DesktopHost>();
    return *h;
}

// The installed host stays; only the callbacks are dropped, and a report that comes afterwards is
// ignored.
void NativeHelper::clearCallbacks() {
    slots().shareCallback = {};
    slots().lastcallBack = {};
    slots().callBackForHeyzap = {};
    slots().lastcallBackKey = {};
}

void NativeHelper::callFunc(const std::string& name) {
    host().callVoid(name, kVoid0, {});
}

void NativeHelper::callFuncStr(const std::string& name, const std::string& a) {
    host().callVoid(name, kVoid1, {a});
}

void NativeHelper::callFuncStr(const std::string& name, const std::string& a, const std::string& b) {
    host().callVoid(name, kVoid2, {a, b});
}

void NativeHelper::callFuncStr(const std::string& name, const std::string& a, const std::string& b,
                               const std::string& c) {
    host().callVoid(name, kVoid3, {a, b, c});
}

bool NativeHelper::getBoolFromFunc(const std::string& name) {
    return host().callBool(name);
}

void NativeHelper::callFuncWithCallback(const std::string& name, NameCallback f) {
    // Stored before the host is called, so that a host answering within the call already finds the
    // new callback.
    slots().lastcallBack = std::move(f);
    host().callVoid(name, kVoid0, {});
}

void NativeHelper::callFuncStrWithCallback2(const std::string& name, const std::string& a,
                                            const std::string& b, NameCallback2 f) {
    slots().lastcallBackKey = std::move(f);
    host().callVoid(name, kVoid2, {a, b});
}

void NativeHelper::callFuncShareCallback(const std::string& name, ShareCallback f) {
    slots().shareCallback = std::move(f);
    host().callVoid(name, kVoid0, {});
}

// Uses the same slot as setHeyzapCallback, so the callback given here also replaces one registered
// there.
void NativeHelper::callFuncForHeyzapWithCallback(const std::string& name, HeyzapCallback f) {
    slots().callBackForHeyzap = std::move(f);
    host().callVoid(name, kVoid0, {});
}

void NativeHelper::setShareCallback(ShareCallback f) {
    slots().shareCallback = std::move(f);
}

void NativeHelper::setHeyzapCallback(HeyzapCallback f) {
    slots().callBackForHeyzap = std::move(f);
}

// Each entry point runs a copy of its slot, so a callback that registers a new one (or
// clears the slot) does not destroy the function object while it runs.
void NativeHelper::onShareDidFinish(bool finished) {
    if (auto f = slots().shareCallback) f(finished);
}

void NativeHelper::nativeReturnName(const std::string& text) {
    if (auto f = slots().lastcallBack) f(text);
}

void NativeHelper::heyzapVideoCompleted(const std::string& tag, int state) {
    if (auto f = slots().callBackForHeyzap) f(tag, state);
}

void NativeHelper::nativeReturnName2(const std::string& a, const std::string& b) {
    if (auto f = slots().lastcallBackKey) f(a, b);
}

}  // namespace platform
