// Linked into every test binary: tests run headless whether ctest or a person starts them.
#include <cstdlib>

namespace {
struct HeadlessEnvironment {
    HeadlessEnvironment() {
        // 0: a value already set (say, a real driver while debugging) wins.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("POSELING_CONTENT_DIR", POSELING_TEST_CONTENT_DIR, 0);
    }
};
const HeadlessEnvironment environment;
}  // namespace
