#include <cstdio>

int main() {
    std::puts("poseling-dash: the engine layer is being built");
    return 0;
}
