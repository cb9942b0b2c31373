// machine.toml: what a good description gives, and the one-line error of every
// kind of broken one (file, line, field).
#include <gtest/gtest.h>

#include "bios/machine_config.h"
#include "config_refusal.h"
#include "support/temp_machine.h"

namespace {

TEST(MachineConfig, ReadsEveryField) {
    // Every field of each section is set away from its default, so a field the reader skipped
    // would show up below.
    std::string toml = R"([system]
id = "AB1"
id_length_code = 0
interface_version = 2
automatic_request = 5
protected_mode = true
diskette_drives = 2
[bios]
routine_size = 300
reserve_kb = 64
pre_reset_call = true
erase_ms = 1500
program_ms_per_kb = 6
[faults]
system_info = "status"
get_area_fails_at = 3
routine_size_fails = true
read_fails = true
check_status = 7
check_carry = true
erase_result = 9
program_result = 4
[[area]]
type = 4
name = "Lang"
size = 4096
available = false
reboot = true
whole_image = true
file = "sub/lang.bin"
signature = { offset = 16, text = "X12" }
)";
    MachineConfig m{};
    std::string err;
    ASSERT_TRUE(parse_machine_config(toml, "machine.toml", m, err)) << err;
    // An id shorter than four characters is padded with spaces, here "AB1" to "AB1 ".
    EXPECT_EQ(std::string(m.id, 4), "AB1 ");
    EXPECT_EQ(m.id_length_code, 0);
    EXPECT_EQ(m.automatic_request, 5);
    EXPECT_TRUE(m.protected_mode);
    EXPECT_EQ(m.diskette_drives, 2);
    EXPECT_EQ(m.routine_size, 300);
    EXPECT_EQ(m.reserve_kb, 64);
    EXPECT_TRUE(m.pre_reset_call);
    EXPECT_EQ(m.erase_ms, 1500u);
    EXPECT_EQ(m.program_ms_per_kb, 6u);
    EXPECT_EQ(m.system_info, SystemInfoFault::STATUS);
    EXPECT_EQ(m.get_area_fails_at, 3);
    EXPECT_TRUE(m.routine_size_fails && m.read_fails && m.check_carry);
    EXPECT_EQ(m.check_status, 7);
    EXPECT_EQ(m.erase_result, 9);
    EXPECT_EQ(m.program_result, 4);
    ASSERT_EQ(m.areas.size(), 1u);
    const MachineArea& a = m.areas[0];
    EXPECT_EQ(a.type, 4);
    EXPECT_EQ(a.name, "Lang");
    EXPECT_EQ(a.size, 4096u);
    EXPECT_FALSE(a.available);
    EXPECT_TRUE(a.reboot && a.whole_image);
    EXPECT_EQ(a.file, "sub/lang.bin");
    // file_line records the line of the area's file key, 30 when counted from the raw string's
    // first line.
    EXPECT_EQ(a.file_line, 30);
    EXPECT_EQ(a.signature.offset, 16u);
    EXPECT_EQ(a.signature.text, "X12");
}

// Only [system] with its three keys is required; a check_status of -1 and a system_info of OK are
// the no-fault values.
TEST(MachineConfig, DefaultsForOptionalFields) {
    MachineConfig m{};
    std::string err;
    ASSERT_TRUE(parse_machine_config("[system]\nid = \"X\"\nid_length_code = 1\ninterface_version = 2\n",
                                     "m.toml", m, err))
        << err;
    // One character padded to four with spaces.
    EXPECT_EQ(std::string(m.id, 4), "X   ");
    EXPECT_EQ(m.routine_size, 2048);
    EXPECT_EQ(m.erase_ms, 0u);
    EXPECT_EQ(m.program_ms_per_kb, 0u);
    EXPECT_EQ(m.check_status, -1);
    EXPECT_EQ(m.diskette_drives, 1);
    EXPECT_EQ(m.system_info, SystemInfoFault::OK);
    EXPECT_TRUE(m.areas.empty());
}

std::string areas(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "[[area]]\ntype = 1\nname = \"A\"\nsize = 16\nfile = \"f" + std::to_string(i) + "\"\n";
    return s;
}

TEST(MachineConfig, BrokenDescriptionsGiveOneLineNamingFileLineAndField) {
    const std::string sys = "[system]\nid = \"X12 \"\nid_length_code = 1\ninterface_version = 2\n";
    struct Case {
        std::string toml;
        std::string expected;   // the whole message starts with this
    };
    const Case cases[] = {
        {"[system\nid = 1\n", "machine.toml:1: syntax: "},
        {"[bios]\nroutine_size = 1\n", "machine.toml:1: system: missing section"},
        {"[system]\nid_length_code = 1\ninterface_version = 2\n", "machine.toml:1: system.id: missing"},
        {"[system]\nid = \"ABCDE\"\nid_length_code = 1\ninterface_version = 2\n",
         "machine.toml:2: system.id: longer than 4 characters"},
        {"[system]\nid = \"X\"\nid_length_code = 1\ninterface_version = 256\n",
         "machine.toml:4: system.interface_version: out of range (0 to 255)"},
        {"[system]\nid = \"X\"\nid_length_code = \"1\"\ninterface_version = 2\n",
         "machine.toml:3: system.id_length_code: must be a whole number"},
        {sys + "diskette_drives = 3\n", "machine.toml:5: system.diskette_drives: out of range (1 to 2)"},
        {sys + "colour = 1\n", "machine.toml:5: system.colour: unknown field"},
        {sys + "[bios]\nerase_ms = -1\n", "machine.toml:6: bios.erase_ms: out of range (0 to 600000)"},
        {sys + "[bios]\nprogram_ms_per_kb = 60001\n",
         "machine.toml:6: bios.program_ms_per_kb: out of range (0 to 60000)"},
        {sys + "[bios]\nerase_ms = 1.5\n", "machine.toml:6: bios.erase_ms: must be a whole number"},
        {sys + "[faults]\nsystem_info = \"maybe\"\n",
         "machine.toml:6: faults.system_info: must be \"ok\", \"carry\" or \"status\""},
        {sys + "[faults]\ncheck_status = -2\n", "machine.toml:6: faults.check_status: out of range (-1 to 255)"},
        {sys + "[faults]\nread_fails = 1\n", "machine.toml:6: faults.read_fails: must be true or false"},
        {sys + "[faults]\nget_area_fails_at = 20\n",
         "machine.toml:6: faults.get_area_fails_at: out of range (0 to 19)"},
        {sys + areas(20), "machine.toml:100: area: more than 19 areas"},
        {sys + "[[area]]\ntype = 1\nname = \"A\"\nfile = \"f\"\n", "machine.toml:5: area[1].size: missing"},
        {sys + "[[area]]\ntype = 1\nname = \"A\"\nsize = 0\nfile = \"f\"\n",
         "machine.toml:8: area[1].size: out of range"},
        {sys + "[[area]]\ntype = 1\nname = \"" + std::string(33, 'N') + "\"\nsize = 16\nfile = \"f\"\n",
         "machine.toml:7: area[1].name: longer than 32 bytes"},
        {sys + "[[area]]\ntype = 1\nname = \"A\"\nsize = 16\nfile = \"../escape.bin\"\n",
         "machine.toml:9: area[1].file: must be a file name inside the machine folder"},
        {sys + "[[area]]\ntype = 1\nname = \"A\"\nsize = 16\nfile = \"/etc/passwd\"\n",
         "machine.toml:9: area[1].file: must be a file name inside the machine folder"},
        {sys + areas(1) + "[[area]]\ntype = 1\nname = \"B\"\nsize = 16\nfile = \"f0\"\n",
         "machine.toml:14: area[2].file: already used by another area"},
        {sys + "[[area]]\ntype = 1\nname = \"A\"\nsize = 16\nfile = \"f\"\nsignature = { offset = 14, text = \"XYZ\" }\n",
         "machine.toml:10: area[1].signature.text: must be 1 or more bytes that fit in the area"},
    };
    // Each description must be refused with a message that begins with the expected text.
    for (const Case& c : cases) expect_config_refused(c.toml, c.expected);
}

// A refusal quotes the description (a quoted key, the character the TOML
// parser stopped at); control characters there are shown escaped, so the
// message stays one line and nothing reaches the terminal raw.
TEST(MachineConfig, ControlCharactersOfTheDescriptionAreEscapedInTheRefusal) {
    struct Case {
        std::string toml;
        std::string expected;   // the whole message
    };
    // The escapes in these keys are TOML escapes, so the key holds real control bytes: newline and
    // carriage return show as \n and \r, tab as \t, and the others as \x with two hex digits. In
    // the first case the quoted text from the parser includes the line break.
    const Case cases[] = {
        {"[system]\nprotected_mode = f\n",
         "machine.toml:2: syntax: Error while parsing boolean: expected 'false', saw 'f\\n'"},
        {"[system]\n\"a\\nb\\rc\" = 1\n", "machine.toml:2: system.a\\nb\\rc: unknown field"},
        {"[system]\n\"\\u001b[2J\\t\\u007f\" = 1\n", "machine.toml:2: system.\\x1B[2J\\t\\x7F: unknown field"},
    };
    for (const Case& c : cases) {
        MachineConfig m{};
        std::string err;
        EXPECT_FALSE(parse_machine_config(c.toml, "machine.toml", m, err)) << c.toml;
        EXPECT_EQ(err, c.expected);
    }
}

// Some non-ASCII characters (U+00A1..U+0499, U+2F6E..U+3367, U+FB26..U+FF1F,
// all but white space) take the TOML library into undefined behaviour where its
// parser asks whether they are white space. Outside strings and comments the
// library refuses them with its own message (the character named as written);
// after a line-ending backslash in a multi-line basic string they are refused
// before the library sees them; everywhere else they stay text.
TEST(MachineConfig, CharactersTheTomlLibraryCannotClassifyAreRefusedWhereItWouldAsk) {
    const std::string sys = "[system]\nid = \"X12 \"\nid_length_code = 1\ninterface_version = 2\n";
    // The library's message for a character where a key, table or comment should begin; the
    // character is quoted as written.
    const std::string root_error = "syntax: Error while parsing root table: expected keys, tables, whitespace or "
                                   "comments, saw ";
    struct Case {
        std::string toml;
        std::string expected;   // the whole message
    };
    const Case cases[] = {
        {"x = 1\xEF\xBB\xB5\n",
         "machine.toml:1: syntax: Error while parsing decimal integer: expected digit, saw '\xEF\xBB\xB5'"},
        {sys + "\xE3\x80\x81 = 1\n", "machine.toml:5: " + root_error + "'\xE3\x80\x81'"},
        // A quote inside a value opens no string.
        {sys + "yd = 5-\"AB\xCF\xAC\"\n", "machine.toml:5: syntax: Error while parsing date: expected 4-digit year, saw '-'"},
        // A multi-line string may end in up to five quotes; what follows is outside.
        {sys + "[[area]]\nname = \"\"\"x\"\"\"\"\"\n\xC3\xA9 = 1\n", "machine.toml:7: " + root_error + "'\xC3\xA9'"},
        {sys + "[[area]]\nname = \"\"\"\\\xC3\xA9\"\"\"\n",
         "machine.toml:6: syntax: Error while parsing string: unknown escape sequence '\\\xC3\xA9'"},
        {sys + "[[area]]\nname = \"\"\"\\\n  \xC2\xA7\"\"\"\n",
         "machine.toml:7: syntax: character U+00A7 is not allowed here"},
        // The library also drops the white space above ASCII there, over line breaks.
        {sys + "[[area]]\nname = \"\"\"\\\n\n\xC2\xA0\n\t\xE2\x80\x80\xC2\xA7\"\"\"\n",
         "machine.toml:9: syntax: character U+00A7 is not allowed here"},
    };
    for (const Case& c : cases) {
        MachineConfig m{};
        std::string err;
        EXPECT_FALSE(parse_machine_config(c.toml, "machine.toml", m, err)) << c.toml;
        EXPECT_EQ(err, c.expected);
    }

    // In comments and in every kind of string they are text.
    const std::string text_only = sys + "# \xC2\xA7 \xEF\xBB\xB5\n[[area]]\ntype = 1 # \xC3\xA9\n"
                                        "name = '''\n\xC2\xA7\\\n\xC3\xA9'''\nsize = 16\nfile = \"\xC3\xA9\\\\.bin\"\n"
                                        "signature = { offset = 0, text = '\xE3\x80\x81' }\n";
    MachineConfig m{};
    std::string err;
    ASSERT_TRUE(parse_machine_config(text_only, "machine.toml", m, err)) << err;
    ASSERT_EQ(m.areas.size(), 1u);
    // A literal string keeps its backslash and line break; the line break right after the opening
    // quotes is not part of the text.
    EXPECT_EQ(m.areas[0].name, "\xC2\xA7\\\n\xC3\xA9");
    // The C++ "\\\\" is two backslashes in TOML, which the basic string turns into one.
    EXPECT_EQ(m.areas[0].file, "\xC3\xA9\\.bin");
    EXPECT_EQ(m.areas[0].signature.text, "\xE3\x80\x81");

    // Past the first character that is not white space they are text again.
    const std::string after_text = sys + "[[area]]\ntype = 1\nname = \"\"\"\\\n \xC2\xA0x\xC2\xA7\"\"\"\n"
                                         "size = 16\nfile = \"a.bin\"\n";
    // m and err are reused, and the area count of 1 expects this parse to replace the areas of the
    // earlier one, not add to them.
    ASSERT_TRUE(parse_machine_config(after_text, "machine.toml", m, err)) << err;
    ASSERT_EQ(m.areas.size(), 1u);
    EXPECT_EQ(m.areas[0].name, "x\xC2\xA7");
}

TEST(MachineConfig, UnreadableFileIsAnError) {
    // The temporary folder is empty, so machine.toml does not exist; the error must still name the
    // file.
    TempDir d;
    MachineConfig m{};
    std::string err;
    EXPECT_FALSE(load_machine_config(d.path + "/machine.toml", m, err));
    EXPECT_NE(err.find("machine.toml"), std::string::npos);
}

}  // namespace
