// The settings store's set is meant to cost the frame nothing but a map update: the disk work
// happens on the writer thread. Flush is the price of "on disk now" (fsync of file and folder).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/storage/UserDefault.h"

namespace {

class TempStore {
  public:
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "poseling-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempStore() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string file() const { return folder_ + "/UserDefault.store"; }

  private:
    std::string folder_;
};

void BM_UserDefaultSet(benchmark::State& state) {
    TempStore temp;
    engine::UserDefault store(temp.file());
    for (int i = 0; i < 50; ++i) store.setStringForKey("key" + std::to_string(i), std::string(32, 'K'));
    int i = 0;
    for (auto _ : state) store.setIntegerForKey("coins", ++i);
}
BENCHMARK(BM_UserDefaultSet);

void BM_UserDefaultFlush(benchmark::State& state) {
    TempStore temp;
    engine::UserDefault store(temp.file());
    for (int i = 0; i < 50; ++i) store.setStringForKey("key" + std::to_string(i), std::string(32, 'K'));
    int i = 0;
    for (auto _ : state) {
        store.setIntegerForKey("coins", ++i);
        store.flush();
    }
}
BENCHMARK(BM_UserDefaultFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
