// Store costs: the save of a batch of changed keys on a real file (the autosave's work at the end
// of a frame), and the in-memory reads and writes that game code does every frame.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/value_store.hpp"

namespace {

namespace fs = std::filesystem;

class BenchDir {
  public:
    BenchDir() {
        std::string pattern = (fs::temp_directory_path() / "gr_bench_store_XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    std::string File(const char* name) const { return (fs::path(path_) / name).string(); }
    bool Ok() const { return !path_.empty(); }

  private:
    std::string path_;
};

std::vector<std::string> MakeKeys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("ScoreRacingDayLevel" + std::to_string(i));
    return keys;
}

// Save() of `range(0)` changed keys (ints, floats and strings mixed) on a file store that holds
// 400 keys in all.
void BM_SaveChangedKeys(benchmark::State& state) {
    BenchDir dir;
    if (!dir.Ok()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    auto store = gr::ValueStore::Open(dir.File("store.db"), nullptr);
    const auto keys = MakeKeys(400);
    for (const auto& key : keys) store->SetInt(key, 0);
    if (!store->Save()) {
        state.SkipWithError("initial save failed");
        return;
    }
    const int changed = static_cast<int>(state.range(0));
    int32_t generation = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++generation;
        for (int i = 0; i < changed; ++i) {
            switch (i % 3) {
                case 0:
                    store->SetInt(keys[i], generation);
                    break;
                case 1:
                    store->SetFloat(keys[i], static_cast<float>(generation) * 0.5f);
                    break;
                default:
                    store->SetString(keys[i], "value " + std::to_string(generation));
                    break;
            }
        }
        state.ResumeTiming();
        if (!store->Save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * changed);
}
BENCHMARK(BM_SaveChangedKeys)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond);

// A frame's worth of flag writes that change nothing, then the autosave check: must stay cheap.
void BM_UnchangedFlagsAndEndOfFrame(benchmark::State& state) {
    auto store = gr::ValueStore::Open("", nullptr);
    const auto keys = MakeKeys(20);
    for (const auto& key : keys) store->SetInt(key, 1);
    store->Save();
    double now = 0.0;
    for (auto _ : state) {
        for (const auto& key : keys) store->SetInt(key, 1);
        now += 1.0 / 60;
        store->EndOfFrame(now);
    }
}
BENCHMARK(BM_UnchangedFlagsAndEndOfFrame);

void BM_GetInt(benchmark::State& state) {
    auto store = gr::ValueStore::Open("", nullptr);
    const auto keys = MakeKeys(400);
    for (const auto& key : keys) store->SetInt(key, 1);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt(keys[i]));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_GetInt);

}  // namespace

BENCHMARK_MAIN();
