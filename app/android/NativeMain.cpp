// The shared library's start: the engine's activity glue calls this once the host has loaded
// the library (JNI_OnLoad has already connected the bridge by then).
#include "app/GameApplication.h"

extern "C" __attribute__((visibility("default"))) void poseling_app_init() {
    startNativeApplication();
}
