// A writer killed at random points, mid-save included, must leave a file that opens cleanly and
// holds exactly one whole generation: the last one it committed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "store_test_util.hpp"

namespace gr {
namespace {

using test::RawDb;
using test::ScratchDir;
namespace fs = std::filesystem;

constexpr int kKeys = 150;
constexpr int kTexts = 20;

// Runs `child` in a forked process and kills it with SIGKILL after `delay`; fails the test when
// the child ended by itself first.
template <class Child>
void KillAfter(std::chrono::microseconds delay, Child child) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) child();
    std::this_thread::sleep_for(delay);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped before it was killed";
}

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
        KillAfter(std::chrono::milliseconds(delay_ms(rng)), [&] { RunWriter(path); });
        if (HasFatalFailure()) return;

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

// A game's play as the store sees it: a frame counter written every frame and autosaved, and a
// race end every 45 frames that grants experience, coins and a medal and saves them in one
// transaction. Each frame is reported to the parent through `report` once it has run: the frame
// and the number of races known to be saved.
struct PlayReport {
    int32_t frame;
    int32_t races_saved;
};

constexpr int kFramesPerRace = 45;
constexpr double kFrameSeconds = 1.0 / 60;

[[noreturn]] void RunPlayer(const std::string& path, int report) {
    auto store = ValueStore::Open(path, nullptr);
    int32_t frame = store->GetInt("Frame");
    int32_t races = store->GetInt("Races");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        ++frame;
        store->SetInt("Frame", frame);
        if (frame % kFramesPerRace == 0) {
            ++races;
            store->SetInt("Races", races);
            store->SetInt("XP", 10 * races);
            store->SetInt("Coins", 5 * races);
            store->SetInt("ScoreRacingDayLevel" + std::to_string(races % 24 + 1), races % 3 + 1);
            if (!store->Save()) _exit(3);
        }
        store->EndOfFrame(frame * kFrameSeconds);
        const PlayReport r{frame, races};
        if (write(report, &r, sizeof r) != sizeof r) _exit(4);
        usleep(1000);
    }
    _exit(0);
}

// 200 kills at random moments of play, race ends included; every other round also loses the
// -wal and -shm files, as a backup that copies only the main file would. No store is corrupt, no
// saved race is lost, and at most about a second of play (60 frames) is.
TEST(ValueStoreKill, KilledPlayLosesAtMostASecondAndNoRaceEvenWithoutItsLog) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    std::mt19937 rng(20261229);
    std::uniform_int_distribution<int> delay_us(5000, 250000);
    constexpr int kRounds = 200;
    int worst_lost = 0, wal_losses = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        KillAfter(std::chrono::microseconds(delay_us(rng)), [&] {
            close(fds[0]);
            RunPlayer(path, fds[1]);
        });
        close(fds[1]);
        if (HasFatalFailure()) return;
        PlayReport last{0, 0}, r;
        while (read(fds[0], &r, sizeof r) == sizeof r) last = r;
        close(fds[0]);

        if (round % 2 == 1) {
            fs::remove(path + "-wal");
            fs::remove(path + "-shm");
            ++wal_losses;
        }
        {
            RawDb raw(path);
            ASSERT_EQ(raw.One("PRAGMA integrity_check"), "ok");
        }
        auto store = ValueStore::Open(path, nullptr);
        ASSERT_TRUE(store->Notice().empty()) << store->Notice();
        const int32_t races = store->GetInt("Races");
        EXPECT_GE(races, last.races_saved) << "a saved race end was lost";
        EXPECT_EQ(store->GetInt("XP"), 10 * races) << "a race end was saved in part";
        EXPECT_EQ(store->GetInt("Coins"), 5 * races) << "a race end was saved in part";
        if (last.frame > 0) {
            // The frame being played when the kill came was not reported: one more may be lost.
            const int lost = last.frame - store->GetInt("Frame");
            worst_lost = std::max(worst_lost, lost);
            EXPECT_LE(lost, 61) << "more than a second of play lost";
        }
    }
    EXPECT_EQ(wal_losses, kRounds / 2);
    std::printf("kill test: %d kills (%d without the -wal file), at most %d frames of play lost\n",
                kRounds, wal_losses, worst_lost);
}

}  // namespace
}  // namespace gr
