// A writer killed at random points, mid-save included, must leave a file that opens cleanly and
// holds exactly one whole generation: the last one it committed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "store_test_util.hpp"

namespace gr {
namespace {

using test::RawDb;
using test::ScratchDir;

constexpr int kKeys = 150;
constexpr int kTexts = 20;

// Runs in the child: continues from the generation on disk and writes newer ones until killed.
// Gives up by itself after a while so that a lost parent leaves nothing running.
[[noreturn]] void RunWriter(const std::string& path) {
    auto store = ValueStore::Open(path, nullptr);
    int32_t generation = store->GetInt("Generation");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        ++generation;
        for (int i = 0; i < kKeys; ++i) store->SetInt("Key" + std::to_string(i), generation);
        for (int i = 0; i < kTexts; ++i) {
            store->SetString("Text" + std::to_string(i),
                             "generation " + std::to_string(generation));
        }
        store->SetFloat("Half", static_cast<float>(generation) / 2.0f);
        if (generation % 2 == 0) {
            store->SetInt("Even", generation);
        } else {
            store->DeleteKey("Even");
        }
        store->SetInt("Generation", generation);
        store->Save();
    }
    _exit(0);
}

TEST(ValueStoreKill, AKilledWriterLeavesOneWholeGeneration) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delay_ms(3, 60);
    int32_t last = 0;
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) RunWriter(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(rng)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped before it was killed";

        {
            RawDb raw(path);
            ASSERT_EQ(raw.One("PRAGMA integrity_check"), "ok");
        }
        auto store = ValueStore::Open(path, nullptr);
        ASSERT_TRUE(store->Notice().empty()) << store->Notice();
        int32_t generation = store->GetInt("Generation");
        EXPECT_GE(generation, last) << "a committed generation was lost";
        for (int i = 0; i < kKeys; ++i) {
            ASSERT_EQ(store->GetInt("Key" + std::to_string(i)), generation) << "key " << i;
        }
        for (int i = 0; i < kTexts; ++i) {
            std::string want = generation == 0 ? "" : "generation " + std::to_string(generation);
            ASSERT_EQ(store->GetString("Text" + std::to_string(i)), want);
        }
        EXPECT_EQ(store->GetFloat("Half"), static_cast<float>(generation) / 2.0f);
        EXPECT_EQ(store->HasKey("Even"), generation != 0 && generation % 2 == 0);
        if (store->HasKey("Even")) {
            EXPECT_EQ(store->GetInt("Even"), generation);
        }
        last = generation;
    }
    EXPECT_GT(last, 0) << "the writer never committed: the test proved nothing";
}

}  // namespace
}  // namespace gr
