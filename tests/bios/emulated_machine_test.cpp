// The emulated machine behind the flash services: backing files, the five BIOS
// calls, the routine, and the event log lines.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>

#include "bios/emulated_machine.h"
#include "bios/flash_services.h"
#include "bios/routine_text.h"
#include "support/flash_files.h"
#include "support/temp_machine.h"
#include "support/without_rights.h"

namespace {

// Opens and installs a machine; EXPECT rather than ASSERT lets a failed open still report the
// test's own checks.
struct Opened {
    TempMachine tm;
    EmulatedMachine m;
    explicit Opened(const std::string& toml) : tm(toml) {
        std::string err;
        EXPECT_TRUE(machine_open(tm.folder(), m, err)) << err;
        machine_install(m);
    }
    std::vector<std::string> log() const { return read_lines(tm.file("events.log")); }
};

// An image buffer for area type/size: header plus data (whole area or one file).
std::vector<uint8_t> image_for(uint8_t type, const char* name, uint32_t area_size, uint32_t offset,
                               uint32_t length, uint8_t fill) {
    // The buffer holds the header plus the larger of the length and the area size, but only the
    // first length bytes of data are filled; the rest stays zero.
    std::vector<uint8_t> img(FLASH_HEADER_SIZE + (length > area_size ? length : area_size), 0);
    TestFile f;
    f.type = type;
    f.area_size = area_size;
    f.area_name = name;
    f.offset = offset;
    f.length = length;
    // last = false marks this as a single file that is not the end of a chain.
    f.last = false;
    *header_of(img.data()) = test_header(f);
    std::memset(img.data() + FLASH_HEADER_SIZE, fill, length);
    return img;
}

TEST(EmulatedMachine, CreatesBackingFilesWithTheFactoryPattern) {
    Opened o(standard_toml());
    std::vector<uint8_t> sys = read_bytes(o.tm.file("system.bin"));
    // A new system.bin gets the area's full 131072 bytes, and its factory pattern starts with
    // readable 16-byte lines.
    ASSERT_EQ(sys.size(), 131072u);
    EXPECT_EQ(std::string(sys.begin(), sys.begin() + 32), "RWF01 00000000 \nRWF01 00000010 \n");
    EXPECT_EQ(read_bytes(o.tm.file("user.bin")), factory_pattern(2, 98304));
    // The event log is there from the start, empty until the first event.
    EXPECT_EQ(read_file(o.tm.file("events.log")), "");
}

// A backing file of the wrong size is refused with the file and the field named, the file keeps
// its 1000 bytes, and system.bin is never created, so all files are checked before any is made.
TEST(EmulatedMachine, RefusesAWrongSizedFileAndWritesNothing) {
    TempMachine tm(standard_toml());
    write_file(tm.file("user.bin"), std::string(1000, 'x'));
    EmulatedMachine m;
    std::string err;
    EXPECT_FALSE(machine_open(tm.folder(), m, err));
    EXPECT_NE(err.find("machine.toml:"), std::string::npos) << err;
    EXPECT_NE(err.find("area[2].file"), std::string::npos) << err;
    EXPECT_NE(err.find("never resized"), std::string::npos) << err;
    EXPECT_EQ(read_file(tm.file("user.bin")).size(), 1000u);
    EXPECT_FALSE(std::filesystem::exists(tm.file("system.bin")));
}

TEST(EmulatedMachine, RefusesBackingFileThatCannotBeCreated) {
    TempMachine tm(standard_toml());
    std::string toml = read_file(tm.file("machine.toml"));
    // Points area 2 at a directory that does not exist; again no other backing file is created.
    toml.replace(toml.find("user.bin"), 8, "nodir/user.bin");
    write_file(tm.file("machine.toml"), toml);
    EmulatedMachine m;
    std::string err;
    EXPECT_FALSE(machine_open(tm.folder(), m, err));
    EXPECT_NE(err.find("area[2].file: cannot be created"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(tm.file("system.bin")));
}

TEST(EmulatedMachine, MissingFolderIsRefused) {
    EmulatedMachine m;
    std::string err;
    EXPECT_FALSE(machine_open("/nonexistent/romwright-machine", m, err));
    EXPECT_NE(err.find("/nonexistent/romwright-machine"), std::string::npos);
}

TEST(EmulatedMachine, SystemInformationAndAreas) {
    Opened o(standard_toml("automatic_request = 3\n"));
    SystemInfo si = flash_get_system();
    EXPECT_EQ(si.status, 0);
    EXPECT_EQ(si.interface_version, 2);
    // Length code 1 with the ID "X12 " is the pair that the start-up check shortens to "X12".
    EXPECT_EQ(si.id_length_code, 1);
    EXPECT_EQ(si.automatic_request, 3);
    EXPECT_EQ(std::string(si.id, 4), "X12 ");
    uint8_t d[AREA_DESCRIPTOR_SIZE];
    // Byte 0 is the type, then come the size and three flag bytes; the user area is available,
    // does not need a re-boot and is not a whole image.
    ASSERT_EQ(flash_get_area(2, d), 0);
    EXPECT_EQ(d[0], 3);
    EXPECT_EQ(le32_get(d + 1), 98304u);
    EXPECT_EQ(d[5], 1);
    EXPECT_EQ(d[6], 0);
    EXPECT_EQ(d[7], 0);
    EXPECT_STREQ(reinterpret_cast<char*>(d + 8), "User Area");
    // Only areas 1 and 2 exist, so both 3 and 0 are refused.
    EXPECT_NE(flash_get_area(3, d), 0);
    EXPECT_NE(flash_get_area(0, d), 0);
    EXPECT_EQ(flash_routine_size(), 2048);
}

TEST(EmulatedMachine, InjectedFaultsOfTheSimpleCalls) {
    Opened o(standard_toml("", "[faults]\nsystem_info = \"carry\"\nget_area_fails_at = 2\n"
                               "routine_size_fails = true\nread_fails = true\n"));
    uint8_t d[AREA_DESCRIPTOR_SIZE];
    EXPECT_EQ(flash_get_system().status, 1);
    // get_area_fails_at = 2 leaves area 1 answering, so discovery stops after the first area.
    EXPECT_EQ(flash_get_area(1, d), 0);
    EXPECT_NE(flash_get_area(2, d), 0);
    EXPECT_EQ(flash_routine_size(), 0);
    auto img = image_for(1, "System BIOS", 131072, 0, 16, 0);
    std::vector<uint8_t> dest(16);
    EXPECT_NE(flash_read_area(header_of(img.data()), dest.data()), 0);
}

TEST(EmulatedMachine, SystemInfoStatusFault) {
    Opened o(standard_toml("", "[faults]\nsystem_info = \"status\"\n"));
    EXPECT_NE(flash_get_system().status, 0);
}

TEST(EmulatedMachine, ReadAreaReturnsTheRequestedPart) {
    Opened o(standard_toml());
    // Reads 32 bytes of the user area starting at 65536 and compares them with the same place in
    // its factory pattern.
    auto req = image_for(3, "User Area", 98304, 65536, 32, 0);
    std::vector<uint8_t> dest(32);
    ASSERT_EQ(flash_read_area(header_of(req.data()), dest.data()), 0);
    auto pattern = factory_pattern(2, 98304);
    EXPECT_TRUE(std::equal(dest.begin(), dest.end(), pattern.begin() + 65536));
    // An offset of 98304 - 16 with a length of 32 runs 16 bytes past the end, and the whole read
    // is refused.
    le32_put(header_of(req.data())->data_offset, 98304 - 16);   // runs past the end
    EXPECT_NE(flash_read_area(header_of(req.data()), dest.data()), 0);
}

struct CheckCase {
    const char* name;
    std::string faults;
    uint8_t type;
    uint32_t area_size, offset, length;
    uint16_t status;
    uint16_t reserve_kb;
    bool pre_reset;
    const char* log;
};

// Every answer of the check, the machine's own refusals included, comes with
// carry clear (K and F given) and with the routine copied, so that the force
// flag can go on past a status 1 with a routine that works. Only an injected
// carry withholds K and F.
TEST(EmulatedMachine, ImageCheckStatuses) {
    // A reserve of 64 KB and a pre-reset call that the check reports back; rows without this
    // section report 0 and no.
    const std::string bios = "[bios]\nreserve_kb = 64\npre_reset_call = true\n";
    const CheckCase cases[] = {
        {"accepted", bios, 1, 131072, 0, 65536, 0, 64, true,
         "check area=1 status=0 reserve_kb=64 pre_reset=yes"},
        {"no area of the type", bios, 7, 131072, 0, 65536, 4, 64, true,
         "check area=0 status=4 reserve_kb=64 pre_reset=yes"},
        {"area size differs", bios, 1, 65536, 0, 65536, 3, 64, true,
         "check area=1 status=3 reserve_kb=64 pre_reset=yes"},
        {"data past the end", "", 3, 98304, 65536, 65536, 3, 0, false,
         "check area=2 status=3 reserve_kb=0 pre_reset=no"},
        {"injected status keeps K and F", bios + "[faults]\ncheck_status = 1\n", 1, 131072, 0, 65536,
         1, 64, true, "check area=1 status=1 reserve_kb=64 pre_reset=yes"},
        {"injected status overrides a real refusal", "[faults]\ncheck_status = 0\n", 9, 131072, 0,
         65536, 0, 0, false, "check area=0 status=0 reserve_kb=0 pre_reset=no"},
        {"carry with AH 0", bios + "[faults]\ncheck_carry = true\n", 1, 131072, 0, 65536, 1, 0,
         false, "check area=1 status=1 reserve_kb=0 pre_reset=no"},
    };
    for (const CheckCase& c : cases) {
        Opened o(standard_toml("", c.faults));
        // Each row gives an image header for a type, area size and range; the data is filled with
        // 0x5A.
        auto img = image_for(c.type, "", c.area_size, c.offset, c.length, 0x5A);
        // A zeroed 2048-byte buffer receives the routine, which then parses with the name "bios".
        std::vector<uint8_t> routine(2048, 0);
        std::vector<uint8_t> scratch(SCRATCH_BUFFER_SIZE);
        ImageCheck r = flash_check_image(routine.data(), 2048, img.data(), scratch.data());
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.reserve_kb, c.reserve_kb) << c.name;
        EXPECT_EQ(r.pre_reset, c.pre_reset) << c.name;
        // Exactly one log line per check, written even when the check refuses.
        ASSERT_EQ(o.log().size(), 1u) << c.name;
        EXPECT_EQ(o.log()[0], c.log) << c.name;
        RoutineText rt;
        EXPECT_TRUE(parse_routine(routine.data(), routine.size(), rt)) << c.name;
        EXPECT_EQ(rt.name, "bios") << c.name;
    }
}

TEST(EmulatedMachine, SignatureMustBeInTheImageData) {
    std::string toml = standard_toml();
    toml.replace(toml.find("file = \"system.bin\""), 19,
                 "file = \"system.bin\"\nsignature = { offset = 16, text = \"X12\" }");
    Opened o(toml);
    auto img = image_for(1, "", 131072, 0, 131072, 0);
    std::vector<uint8_t> routine(2048), scratch(SCRATCH_BUFFER_SIZE);
    // The zeroed image lacks "X12" and gets status 1; copying it into place makes the same check
    // pass.
    EXPECT_EQ(flash_check_image(routine.data(), 2048, img.data(), scratch.data()).status, 1);
    std::memcpy(img.data() + FLASH_HEADER_SIZE + 16, "X12", 3);
    EXPECT_EQ(flash_check_image(routine.data(), 2048, img.data(), scratch.data()).status, 0);
}

TEST(EmulatedMachine, RoutineErasesAndProgramsTheArea) {
    Opened o(standard_toml());
    auto img = image_for(3, "", 98304, 65536, 32768, 0xA5);
    std::vector<uint8_t> routine(2048), scratch(SCRATCH_BUFFER_SIZE);
    // The check runs first, so the routine buffer holds the routine that erase and program then
    // use.
    ASSERT_EQ(flash_check_image(routine.data(), 2048, img.data(), scratch.data()).status, 0);
    EXPECT_EQ(routine_erase(routine.data(), 2048, 0, nullptr, 0, img.data(), scratch.data()), 0);
    // The erase sets the whole area to 0xFF, not just the part the file covers.
    EXPECT_EQ(read_bytes(o.tm.file("user.bin")), std::vector<uint8_t>(98304, 0xFF));
    EXPECT_EQ(routine_program(routine.data(), 2048, 0, nullptr, 0, img.data(), scratch.data()), 0);
    std::vector<uint8_t> flash = read_bytes(o.tm.file("user.bin"));
    // Programming the second file writes only 65536..98303, so the first 65536 bytes stay erased.
    EXPECT_EQ(std::vector<uint8_t>(flash.begin(), flash.begin() + 65536), std::vector<uint8_t>(65536, 0xFF));
    EXPECT_EQ(std::vector<uint8_t>(flash.begin() + 65536, flash.end()), std::vector<uint8_t>(32768, 0xA5));
    routine_prepare_reset(routine.data(), 2048);
    std::vector<std::string> expected = {
        "check area=2 status=0 reserve_kb=0 pre_reset=no",
        "erase area=2 result=0",
        "program area=2 offset=65536 length=32768 result=0 routine=bios",
        "prepare-reset",
    };
    EXPECT_EQ(o.log(), expected);
}

TEST(EmulatedMachine, WholeImageProgramTakesTheAreaSize) {
    Opened o(standard_toml());
    // The header's length is 65536, but the buffer holds the full 131072 bytes with a second half
    // of 0x22.
    auto img = image_for(1, "", 131072, 0, 65536, 0x11);
    std::memset(img.data() + FLASH_HEADER_SIZE + 65536, 0x22, 65536);   // the second file's data
    std::string routine = routine_text("bios");
    std::vector<uint8_t> scratch(SCRATCH_BUFFER_SIZE);
    auto r = reinterpret_cast<const uint8_t*>(routine.data());
    EXPECT_EQ(routine_program(r, routine.size(), 1, nullptr, 0, img.data(), scratch.data()), 0);
    std::vector<uint8_t> flash = read_bytes(o.tm.file("system.bin"));
    // For a whole-image area the program call writes the area size from the buffer, both halves
    // included, as the log's length=131072 shows.
    EXPECT_EQ(std::vector<uint8_t>(flash.begin(), flash.end()),
              std::vector<uint8_t>(img.begin() + FLASH_HEADER_SIZE, img.end()));
    EXPECT_EQ(o.log().back(), "program area=1 offset=0 length=131072 result=0 routine=bios");
}

TEST(EmulatedMachine, RoutineResults) {
    struct Case {
        const char* name;
        std::string faults;
        std::string routine;
        size_t capacity;       // bytes of the routine handed over (0: its length)
        uint8_t erase, program;
        bool flash_untouched;
    };
    // A valid routine named "bios" follows the injected results; a routine can set its own results
    // over the faults; a wrong header line, a buffer cut to 12 bytes or a missing name makes both
    // calls answer FFh without touching the flash; bytes after "end" are ignored.
    const Case cases[] = {
        {"faults decide", "[faults]\nerase_result = 2\nprogram_result = 4\n", routine_text("bios"), 0, 2, 4, true},
        {"routine overrides faults", "[faults]\nerase_result = 2\n", routine_text("ovr", 0, 7), 0, 0, 7, false},
        {"invalid routine answers FFh", "", "ROMWRIGHT-ROUTINE 2\nname=x\nend\n", 0, 0xFF, 0xFF, true},
        {"routine cut by a short buffer", "", routine_text("bios"), 12, 0xFF, 0xFF, true},
        {"no name", "", "ROMWRIGHT-ROUTINE 1\nend\n", 0, 0xFF, 0xFF, true},
        {"bytes after end are not read", "", routine_text("bios") + "garbage\x01\x02", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        Opened o(standard_toml("", c.faults));
        auto img = image_for(3, "", 98304, 0, 16, 0x33);
        std::vector<uint8_t> scratch(SCRATCH_BUFFER_SIZE);
        auto r = reinterpret_cast<const uint8_t*>(c.routine.data());
        // A capacity of 0 hands over the routine's full length.
        size_t n = c.capacity ? c.capacity : c.routine.size();
        EXPECT_EQ(routine_erase(r, n, 0, nullptr, 0, img.data(), scratch.data()), c.erase) << c.name;
        EXPECT_EQ(routine_program(r, n, 0, nullptr, 0, img.data(), scratch.data()), c.program) << c.name;
        // Untouched means the user file still equals its factory pattern, so even an erase that
        // reports a failure left no mark.
        bool untouched = read_bytes(o.tm.file("user.bin")) == factory_pattern(2, 98304);
        EXPECT_EQ(untouched, c.flash_untouched) << c.name;
    }
}

TEST(EmulatedMachine, WritesSurviveTheProcess) {
    TempMachine tm(standard_toml());
    auto img = image_for(3, "", 98304, 0, 16, 0x77);
    {
        EmulatedMachine m;
        std::string err;
        ASSERT_TRUE(machine_open(tm.folder(), m, err)) << err;
        machine_install(m);
        std::string routine = routine_text("bios");
        std::vector<uint8_t> scratch(SCRATCH_BUFFER_SIZE);
        ASSERT_EQ(routine_program(reinterpret_cast<const uint8_t*>(routine.data()), routine.size(), 0,
                                  nullptr, 0, img.data(), scratch.data()),
                  0);
    }
    // Destroying the installed machine leaves no back end installed.
    EXPECT_EQ(flash_backend(), nullptr);
    EmulatedMachine again;
    std::string err;
    ASSERT_TRUE(machine_open(tm.folder(), again, err)) << err;
    // A second open of the same folder keeps the written byte instead of resetting the file to the
    // factory pattern.
    EXPECT_EQ(read_bytes(tm.file("user.bin"))[0], 0x77);
}

// machine_open in a child, bounded: a FIFO in the way would otherwise hang the
// test. The child's status: 0 refused with a line that names `file` and says
// `why`, 1 opened, 2 refused with another line; a signal (the bound) -1.
int refusal_in_child(const std::string& folder, const std::string& file, const std::string& why) {
    // Forks, so a FIFO that blocks the open can only hang the child.
    const pid_t child = fork();
    if (child == 0) {
        // If the open is still blocked after 5 seconds, SIGALRM kills the child; it does not exit
        // normally, and the parent returns -1.
        alarm(5);
        EmulatedMachine m;
        std::string err;
        // _exit skips the exit handlers and stdio flushing that the child shares with the test
        // process.
        if (machine_open(folder, m, err)) _exit(1);
        // The error must name the full path, give the reason and be a single line.
        const bool named = err.find(folder + "/" + file) != std::string::npos &&
                           err.find(why) != std::string::npos && err.find('\n') == std::string::npos;
        _exit(named ? 0 : 2);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// bind leaves a socket file at the path after the descriptor is closed; strncpy keeps room for the
// terminator.
void make_socket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << path;
    close(fd);
}

// The machine's own files must be regular files; a FIFO, a device or a socket
// in their place is refused at once, naming the file, and nothing is created.
TEST(EmulatedMachine, OwnFilesThatAreNotRegularFilesAreRefused) {
    struct Case {
        const char* what;
        const char* file;
        void (*make)(const std::string& path);
        const char* why;
    };
    const Case cases[] = {
        {"machine.toml a FIFO", "machine.toml", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, "a FIFO"},
        {"events.log a FIFO", "events.log", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, "a FIFO"},
        {"events.log a device", "events.log", [](const std::string& p) { symlink("/dev/null", p.c_str()); },
         "a device"},
        {"events.log a socket", "events.log", make_socket, "a socket"},
        {"a backing file a FIFO", "user.bin", [](const std::string& p) { mkfifo(p.c_str(), 0644); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempMachine tm(standard_toml());
        const std::string path = tm.file(c.file);
        // The file is removed first, so the FIFO, link or socket can be made at its path.
        std::filesystem::remove(path);
        c.make(path);
        EXPECT_EQ(refusal_in_child(tm.folder(), c.file, c.why), 0)
            << "1: opened; 2: another line; -1: hung";
        EXPECT_FALSE(std::filesystem::exists(tm.file("system.bin")));
        // When events.log is not the file under test it must not be created either; when it is, it
        // stays whatever was put there.
        if (std::string(c.file) != "events.log") {
            EXPECT_FALSE(std::filesystem::exists(tm.file("events.log")));
        }
    }
}

// The event log is the only record of what was done to the flash: a machine
// whose log cannot be written is refused. Permissions do not bind root, so the
// open runs in a child that has given its rights up.
TEST(EmulatedMachine, AnEventLogThatCannotBeWrittenIsRefused) {
    struct Case {
        const char* what;
        bool log_there;        // events.log exists, read-only
        mode_t folder_mode;
    };
    const Case cases[] = {
        {"events.log read-only", true, 0777},
        {"folder not writable, no events.log yet", false, 0555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenTempDir dir;
        write_file(dir.path + "/machine.toml", standard_toml());
        // The backing files have their factory pattern and the right sizes, and are writable by
        // anyone, so only the log can cause the refusal.
        for (auto [file, number, size] : {std::tuple{"system.bin", 1, 131072u}, std::tuple{"user.bin", 2, 98304u}}) {
            write_bytes(dir.path + "/" + file, factory_pattern(number, size));
            chmod((dir.path + "/" + file).c_str(), 0666);
        }
        if (c.log_there) {
            write_file(dir.path + "/events.log", "");
            chmod((dir.path + "/events.log").c_str(), 0444);
        }
        // The folder's mode is set last, since 0555 would stop the files above from being written.
        chmod(dir.path.c_str(), c.folder_mode);
        const int status = exit_status_without_rights([&] {
            EmulatedMachine m;
            std::string err;
            if (machine_open(dir.path, m, err)) return 1;
            // The exact line names the log's path and gives the system's reason, Permission
            // denied.
            return err == dir.path + "/events.log: cannot be written (Permission denied)" ? 0 : 2;
        });
        EXPECT_EQ(status, 0) << "1: opened; 2: another line; " << RIGHTS_NOT_GIVEN_UP << ": rights not given up";
    }
}

}  // namespace
