// The operation tests' fixture and file builders.
#include "operations_fixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/machine_signals.h"
#include "bios/area_table.h"
#include "bios/machine_events.h"
#include "datafile/dos_files.h"
#include "datafile/drive_table.h"
#include "datafile/file_replace.h"
#include "operations/op_memory.h"
#include "operations/save.h"

namespace {

std::vector<std::string> g_events;
int g_successes = 0;
int g_resets = 0;

void on_alarm(const char* reason) { throw AlarmSounded{reason ? reason : ""}; }
void on_success() { ++g_successes; }
void on_reset() { ++g_resets; }

const SignalHooks SIGNAL_HOOKS{on_alarm, on_success, on_reset};

void log_event(void*, const std::string& line) { g_events.push_back(line); }
std::string no_folder(void*) { return {}; }
std::string g_machine_folder;
std::string machine_folder(void*) { return g_machine_folder; }

const MachineHooks MACHINE_HOOKS{nullptr, log_event, nullptr, nullptr, no_folder, machine_folder};

const MachineSignals MACHINE_SIGNALS{success_signal, alarm};
ScriptedPrompts g_interactive(MACHINE_SIGNALS);
ScriptedPrompts g_automatic(MACHINE_SIGNALS, MODE_AUTOMATIC);

}  // namespace

std::vector<uint8_t> pattern_bytes(size_t size, uint8_t seed) {
    std::vector<uint8_t> out(size);
    uint32_t x = 2463534242u + seed * 7919u;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = uint8_t(x);
    }
    return out;
}

std::vector<TestFile> chain_files(const std::string& first, uint8_t type,
                                  const std::vector<uint8_t>& data) {
    const size_t n = data.empty() ? 1 : (data.size() + 65535) / 65536;
    auto name_of = [&](size_t k) {
        if (k == 0) return first;
        if (k > 14) {   // past '>': the first name, a dot and k in hexadecimal
            char hex[16];
            std::snprintf(hex, sizeof hex, ".%02zX", k);
            return first + hex;
        }
        std::string s = first;
        s.back() = char('0' + k);
        return s;
    };
    std::vector<TestFile> files;
    for (size_t k = 0; k < n; ++k) {
        TestFile f;
        f.name = name_of(k);
        f.type = type;
        f.offset = uint32_t(k * 65536);
        size_t end = std::min(data.size(), (k + 1) * 65536);
        f.data.assign(data.begin() + long(f.offset), data.begin() + long(end));
        f.length = uint32_t(f.data.size());
        f.last = k + 1 == n;
        if (!f.last) f.next = name_of(k + 1);
        files.push_back(f);
    }
    return files;
}

FlashFileHeader test_header(const TestFile& f) {
    FlashFileHeader h{};
    std::strncpy(h.title, f.title.c_str(), sizeof h.title - 1);
    h.area_type = f.type;
    le32_put(h.area_size, f.area_size);
    std::memcpy(h.area_name, f.area_name.data(), std::min<size_t>(f.area_name.size(), 24));
    h.image_type = f.type;
    le32_put(h.data_offset, f.offset);
    le32_put(h.data_length, f.length);
    h.last_file = f.last ? 0xFF : 0;
    std::memcpy(h.identifier, f.identifier.data(), std::min<size_t>(f.identifier.size(), 6));
    std::memcpy(h.next_file_name, f.next.data(), std::min<size_t>(f.next.size(), 15));
    std::memcpy(h.bios_reserved, f.reserved.data(), std::min<size_t>(f.reserved.size(), 16));
    return h;
}

void write_test_file(const std::string& folder, const TestFile& f) {
    if (f.skip) return;
    FlashFileHeader h = test_header(f);
    std::vector<uint8_t> bytes(sizeof h + f.data.size());
    std::memcpy(bytes.data(), &h, sizeof h);
    if (!f.data.empty()) std::memcpy(bytes.data() + sizeof h, f.data.data(), f.data.size());
    if (bytes.size() > f.keep) bytes.resize(f.keep);
    write_bytes(folder + "/" + f.name, bytes);
}

OperationContext test_context() {
    OperationContext ctx;
    ctx.prompts = &g_interactive;
    ctx.mode = MODE_INTERACTIVE;
    ctx.system_id = "X12";
    ctx.process = ProcessControl{flash_write_hold_begin, flash_write_hold_end, reset_machine};
    return ctx;
}

OperationContext OperationsTest::automatic_ctx() const {
    OperationContext automatic = ctx;
    automatic.prompts = &g_automatic;
    automatic.mode = MODE_AUTOMATIC;
    return automatic;
}

void OperationsTest::SetUp() {
    clear_signals();
    g_machine_folder.clear();
    a_dir = tmp.path + "/A";
    c_dir = tmp.path + "/C";
    std::filesystem::create_directories(a_dir);
    std::filesystem::create_directories(c_dir);

    machine_set_hooks(&MACHINE_HOOKS);
    drives_reset();
    drives_map('A', a_dir);
    drives_map('C', c_dir);
    dos_set_current_drive('C');

    ctx = test_context();
    run_record = RunRecord{};
    ctx.run = &run_record;
    op_memory_reset();
    screens_script_reset();
    signals_set_hooks(&SIGNAL_HOOKS);
    fake_flash_install();
    fds_before_ = open_fd_count();
}

void OperationsTest::TearDown() {
    EXPECT_EQ(open_fd_count(), fds_before_) << "a file was left open";
    fake_flash_uninstall();
    signals_set_hooks(nullptr);
    machine_set_hooks(nullptr);
    drives_reset();
    op_memory_reset();
    replace_hooks_reset();
}

void OperationsTest::set_areas(const std::vector<FakeArea>& areas) {
    fake_flash().areas = areas;
    ctx.areas = discover_areas();
}

void OperationsTest::write_files(const std::string& folder, const std::vector<TestFile>& files) {
    for (const auto& f : files) write_test_file(folder, f);
}

void OperationsTest::set_machine_folder(const std::string& folder) { g_machine_folder = folder; }

std::vector<std::string>& OperationsTest::events() { return g_events; }
int OperationsTest::successes() { return g_successes; }
int OperationsTest::resets() { return g_resets; }
void OperationsTest::clear_signals() {
    g_events.clear();
    g_successes = 0;
    g_resets = 0;
}
