// The start-up check: ID shortening, the refusal lines, and the roads that end
// in the alarm.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/machine_signals.h"
#include "app/program_state.h"
#include "app/startup_check.h"
#include "bios/emulated_machine.h"
#include "support/message_texts.h"
#include "support/temp_machine.h"

namespace {

// Turns the alarm into an exception, so a road that would end in the alarm comes back to run_check
// instead.
struct AlarmSounded : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A null reason becomes an empty message, because runtime_error is never built from a null
// pointer.
void throw_alarm(const char* reason) { throw AlarmSounded(reason ? reason : ""); }
// Only the first hook is set; the other two are left null.
const SignalHooks HOOKS{throw_alarm, nullptr, nullptr};

// Each row gives a four-character ID, a length code and the expected result; the standard
// machine's "X12 " with code 1 gives "X12", as its row "AB1 " does.
TEST(StartupCheck, SystemIdIsShortenedByTheLengthCode) {
    struct Case {
        const char* id;
        uint8_t code;
        const char* expected;
    };
    const Case cases[] = {
        {"AB12", 0, "AB1"}, {"AB 2", 0, "AB"},   {"AB1 ", 1, "AB1"},
        {"AB12", 1, "AB12"}, {"AB1 ", 2, "AB1 "}, {"AB1 ", 7, "AB1 "},
    };
    for (const Case& c : cases) {
        // Six zeroed bytes with four copied leave NULs after the ID, so EXPECT_STREQ ends where
        // the shortening put its terminator.
        char id[6] = {};
        std::memcpy(id, c.id, 4);
        shorten_system_id(id, c.code);
        EXPECT_STREQ(id, c.expected) << c.id << " code " << int(c.code);
    }
}

struct Outcome {
    bool accepted;
    bool alarm;
    std::string out;
    uint16_t request;
    ProgramState state{};
};

// Opens and installs a fresh machine, runs the check with stdout captured, then reads the log; the
// hooks are cleared even after an alarm, since the catch is inside.
Outcome run_check(const std::string& toml) {
    TempMachine tm(toml);
    EmulatedMachine m;
    std::string err;
    EXPECT_TRUE(machine_open(tm.folder(), m, err)) << err;
    machine_install(m);
    signals_set_hooks(&HOOKS);
    // The request starts at 0xFFFF, so a test can tell whether the check wrote it.
    Outcome o{false, false, "", 0xFFFF, ProgramState{}};
    testing::internal::CaptureStdout();
    try {
        o.accepted = startup_check(o.state, &o.request);
    } catch (const AlarmSounded&) {
        o.alarm = true;
    }
    o.out = testing::internal::GetCapturedStdout();
    signals_set_hooks(nullptr);
    std::vector<std::string> log = read_lines(tm.file("events.log"));
    // Each alarm road leaves exactly one log line, and it starts with alarm reason=".
    if (o.alarm) {
        EXPECT_EQ(log.size(), 1u);
        if (!log.empty()) {
            EXPECT_EQ(log[0].rfind("alarm reason=\"", 0), 0u) << log[0];
        }
    }
    return o;
}

const std::string NO_SUPPORT = std::string(text::NO_FLASH_SERVICES) + "\n";
// The refusal prints the title, an empty line and then the version message.
const std::string REFUSAL =
    std::string(text::TITLE) + "\n\n" + text::WRONG_INTERFACE_VERSION + "\n";

// Both fault rows end in the alarm after printing the no-support line; the second shows that a
// non-zero status alone is enough, even with carry clear.
TEST(StartupCheck, Roads) {
    struct Case {
        const char* what;
        std::string system_extra;
        std::string faults;
        bool accepted;
        bool alarm;
        std::string out;
    };
    const Case cases[] = {
        {"accepted", "", "", true, false, ""},
        {"carry set: no support", "", "[faults]\nsystem_info = \"carry\"\n", false, true, NO_SUPPORT},
        {"AH non-zero with carry clear: no support", "", "[faults]\nsystem_info = \"status\"\n", false,
         true, NO_SUPPORT},
    };
    for (const Case& c : cases) {
        Outcome o = run_check(standard_toml(c.system_extra, c.faults));
        EXPECT_EQ(o.accepted, c.accepted) << c.what;
        EXPECT_EQ(o.alarm, c.alarm) << c.what;
        EXPECT_EQ(o.out, c.out) << c.what;
    }
}

std::string toml_with_version(int version, int request) {
    std::string t = standard_toml("automatic_request = " + std::to_string(request) + "\n");
    // Replaces the 21 characters of "interface_version = 2" with the given version.
    t.replace(t.find("interface_version = 2"), 21, "interface_version = " + std::to_string(version));
    return t;
}

TEST(StartupCheck, WrongInterfaceVersion) {
    Outcome refused = run_check(toml_with_version(1, 0));
    EXPECT_FALSE(refused.accepted);
    EXPECT_FALSE(refused.alarm);
    EXPECT_EQ(refused.out, REFUSAL);

    // With an automatic request of 1, the same wrong version prints nothing and sounds the alarm.
    Outcome silent = run_check(toml_with_version(1, 1));
    EXPECT_TRUE(silent.alarm);
    EXPECT_EQ(silent.out, "");
}

TEST(StartupCheck, AcceptedStoresIdAndRequest) {
    Outcome o = run_check(standard_toml("automatic_request = 9\n"));
    EXPECT_TRUE(o.accepted);
    // The request comes back through the pointer and is also kept in the state.
    EXPECT_EQ(o.request, 9);
    EXPECT_STREQ(o.state.system_id, "X12");
    EXPECT_EQ(o.state.automatic_request, 9);
}

}  // namespace
