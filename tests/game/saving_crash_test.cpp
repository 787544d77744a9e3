// A child saves in a loop and is killed at random moments. Every next start (the next child's
// real load stages) must load every record without a damaged file, and no record may be
// older than the last round the child reported done.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include "saving_fixture.h"

extern char** environ;

namespace {

// The child's output, line by line, with a time limit.
class Child {
public:
    explicit Child(const std::string& user_dir) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::string exe = POME_SAVE_CRASH_CHILD, data = find_data_dir();
        char* argv[] = {exe.data(), const_cast<char*>(user_dir.c_str()), data.data(), nullptr};
        if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~Child() {
        kill();
        if (fd_ >= 0) ::close(fd_);
    }
    bool started() const { return pid_ > 0; }
    // The next line, or "" after the time limit or the end of the output. The limit only
    // catches a hang: a sanitizer build on a busy machine loads slowly.
    std::string line(int timeout_ms = 120000) {
        for (;;) {
            auto nl = buf_.find('\n');
            if (nl != std::string::npos) {
                std::string l = buf_.substr(0, nl);
                buf_.erase(0, nl + 1);
                return l;
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, timeout_ms) <= 0) return {};
            char chunk[4096];
            ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0) return {};
            buf_.append(chunk, std::size_t(n));
        }
    }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buf_;
};

TEST(SaveCrash, KilledWhileSavingEveryRecordLoadsAndNoneIsOlderThanTheLastDoneRound) {
    // In memory: a killed process leaves what it wrote either way, and the rounds do not wait on a busy disk.
    test_support::MemoryTempDir dir;
    saving_test::plant_settings(dir.path());
    std::mt19937 draw(20261231);
    std::uniform_int_distribution<int> delay_us(0, 170000);
    const int KILLS = 60;
    int last_done = 0, last_started = 0, checked = 0;
    for (int round = 0; round <= KILLS; ++round) {
        SCOPED_TRACE("start after kill " + std::to_string(round));
        Child child(dir.path());
        ASSERT_TRUE(child.started());
        std::istringstream loaded(child.line());
        std::string word;
        int problems = -1;
        loaded >> word >> problems;
        ASSERT_EQ(word, "loaded");
        EXPECT_EQ(problems, 0);  // no damaged file kept aside, no failed logged load
        if (round > 0) {
            // Wallet, inventory slots, achievements, settings, shop stock, island, bun record,
            // player album, bun album, run-game record, news record.
            int value, which = 0;
            while (loaded >> value) {
                EXPECT_GE(value, last_done) << "record " << which;
                EXPECT_LE(value, last_started) << "record " << which;
                ++which;
            }
            EXPECT_EQ(which, 11);
            ++checked;
        }
        if (round == KILLS) break;
        // One whole round first, so every record holds a round's number from then on; and a
        // whole round every few kills, so rounds get done however slowly this machine saves.
        if (round % 5 == 0) {
            std::string l;
            while ((l = child.line()).rfind("done ", 0) != 0) {
                ASSERT_FALSE(l.empty());
                if (l.rfind("start ", 0) == 0) last_started = std::max(last_started, std::stoi(l.substr(6)));
            }
            last_done = std::max(last_done, std::stoi(l.substr(5)));
            last_started = std::max(last_started, last_done);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(draw)));
        child.kill();
        for (std::string l = child.line(2000); !l.empty(); l = child.line(2000)) {
            std::istringstream in(l);
            int n = 0;
            in >> word >> n;
            if (word == "done") last_done = std::max(last_done, n);
            if (word == "start") last_started = std::max(last_started, n);
        }
    }
    EXPECT_EQ(checked, KILLS);
    EXPECT_GT(last_done, 10);  // the kills landed among real saves
    EXPECT_GT(last_started, last_done);
}

}  // namespace
