// The machine signals: what each one logs, that the success signal returns and
// that the reset ends the process with status 0.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "app/machine_signals.h"
#include "bios/emulated_machine.h"
#include "support/temp_machine.h"

namespace {

int g_success = 0;
void count_success() { ++g_success; }
const SignalHooks COUNT_SUCCESS{nullptr, count_success, nullptr};

TEST(MachineSignals, SuccessSignalIsLoggedAndReturns) {
    TempMachine tm(standard_toml());
    EmulatedMachine m;
    std::string err;
    ASSERT_TRUE(machine_open(tm.folder(), m, err)) << err;
    machine_install(m);
    g_success = 0;
    signals_set_hooks(&COUNT_SUCCESS);
    success_signal();
    signals_set_hooks(nullptr);
    EXPECT_EQ(g_success, 1);
    EXPECT_EQ(read_lines(tm.file("events.log")), std::vector<std::string>{"success-signal"});
}

std::vector<unsigned> g_beeps;
void record_beep(unsigned divisor) { g_beeps.push_back(divisor); }
struct AlarmStopped {};
void stop_alarm_after_three(unsigned divisor) {
    record_beep(divisor);
    if (g_beeps.size() == 3) throw AlarmStopped{};
}

// The real signals with only the speaker replaced: the success signal is
// exactly two high beeps and returns; the alarm keeps sounding its low tone.
TEST(MachineSignals, BeepsOfTheRealSignals) {
    TempMachine tm(standard_toml());
    EmulatedMachine m;
    std::string err;
    ASSERT_TRUE(machine_open(tm.folder(), m, err)) << err;
    machine_install(m);

    const SignalHooks count_beeps{nullptr, nullptr, nullptr, record_beep};
    g_beeps.clear();
    signals_set_hooks(&count_beeps);
    success_signal();
    EXPECT_EQ(g_beeps, (std::vector<unsigned>{SUCCESS_DIVISOR, SUCCESS_DIVISOR}));

    const SignalHooks stop_alarm{nullptr, nullptr, nullptr, stop_alarm_after_three};
    g_beeps.clear();
    signals_set_hooks(&stop_alarm);
    EXPECT_THROW(alarm("test"), AlarmStopped);
    signals_set_hooks(nullptr);
    EXPECT_EQ(g_beeps, (std::vector<unsigned>{ALARM_DIVISOR, ALARM_DIVISOR, ALARM_DIVISOR}));
    EXPECT_EQ(read_lines(tm.file("events.log")),
              (std::vector<std::string>{"success-signal", "alarm reason=\"test\""}));
}

TEST(MachineSignals, RealSuccessSignalReturnsWithoutATerminal) {
    pid_t pid = fork();
    if (pid == 0) {
        setsid();   // no controlling terminal: the bell goes nowhere, the signal still returns
        success_signal();
        _exit(42);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 42);
}

TEST(MachineSignals, ResetLogsAndEndsWithStatusZero) {
    TempMachine tm(standard_toml());
    pid_t pid = fork();
    if (pid == 0) {
        EmulatedMachine m;
        std::string err;
        if (!machine_open(tm.folder(), m, err)) _exit(3);
        machine_install(m);
        reset_machine();
        _exit(4);   // a reset that returns
    }
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
    EXPECT_EQ(read_lines(tm.file("events.log")), std::vector<std::string>{"reset"});
}

TEST(MachineSignals, AlarmNeverReturns) {
    TempMachine tm(standard_toml());
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        EmulatedMachine m;
        std::string err;
        if (!machine_open(tm.folder(), m, err)) _exit(3);
        machine_install(m);
        alarm("line one\nsays \"two\"");
    }
    // Wait for the logged reason, then make sure the process is still sounding.
    std::string log;
    for (int i = 0; i < 500 && log.empty(); ++i) {
        usleep(10000);
        log = read_file(tm.file("events.log"));
    }
    usleep(400000);
    int st = 0;
    EXPECT_EQ(waitpid(pid, &st, WNOHANG), 0) << "the alarm returned";
    kill(pid, SIGKILL);
    waitpid(pid, &st, 0);
    EXPECT_EQ(log, "alarm reason=\"line one\\nsays \\\"two\\\"\"\n");
}

}  // namespace
