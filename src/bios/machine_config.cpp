// Reading machine.toml. Every fault is reported as one line naming the file, the
// line and the field; a key the schema does not know is a fault too, so that a
// mistyped fault injection never passes silently.
#include "bios/machine_config.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string_view>

#include <toml++/toml.h>

#include "bios/machine_files.h"
#include "bios/toml_library_guard.h"

namespace {

struct Reader {
    const std::string& file;
    std::string& error;

    bool fail(const toml::source_region& where, const std::string& field, const std::string& what) {
        if (error.empty()) {
            error = file + ":" + std::to_string(where.begin.line ? where.begin.line : 1) + ": " +
                    field + ": " + what;
        }
        return false;
    }

    // Every key of t must be in keys. The message joins prefix and key, so a mistyped "idd" under
    // [system] reads "system.idd: unknown field".
    bool known_keys(const toml::table& t, const std::string& prefix,
                    std::initializer_list<std::string_view> keys) {
        for (auto&& [k, v] : t) {
            bool found = false;
            for (auto key : keys) found = found || k.str() == key;
            if (!found) return fail(k.source(), prefix + std::string(k.str()), "unknown field");
        }
        return true;
    }

    // When an optional key is absent, out is left as it was, so callers put the default in out
    // before calling. lo and hi are both allowed. A float such as 1.0 is refused as not a whole
    // number.
    bool integer(const toml::table& t, const std::string& prefix, const char* key, int64_t lo,
                 int64_t hi, bool required, int64_t& out) {
        const toml::node* n = t.get(key);
        if (!n) return required ? fail(t.source(), prefix + key, "missing") : true;
        auto v = n->as_integer();
        if (!v) return fail(n->source(), prefix + key, "must be a whole number");
        if (v->get() < lo || v->get() > hi) {
            return fail(n->source(), prefix + key,
                        "out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
        }
        out = v->get();
        return true;
    }

    // An absent key keeps out's current value, which serves as the default; there is no required
    // form.
    bool boolean(const toml::table& t, const std::string& prefix, const char* key, bool& out) {
        const toml::node* n = t.get(key);
        if (!n) return true;
        auto v = n->as_boolean();
        if (!v) return fail(n->source(), prefix + key, "must be true or false");
        out = v->get();
        return true;
    }

    bool string(const toml::table& t, const std::string& prefix, const char* key, bool required,
                std::string& out) {
        const toml::node* n = t.get(key);
        if (!n) return required ? fail(t.source(), prefix + key, "missing") : true;
        auto v = n->as_string();
        if (!v) return fail(n->source(), prefix + key, "must be a text");
        out = v->get();
        return true;
    }

    // An absent optional section returns null and leaves the error empty, while a section of the
    // wrong type returns null after failing. Callers tell the two apart with r.error.empty().
    const toml::table* section(const toml::table& root, const char* name, bool required) {
        const toml::node* n = root.get(name);
        if (!n) {
            if (required) fail(root.source(), name, "missing section");
            return nullptr;
        }
        const toml::table* t = n->as_table();
        if (!t) fail(n->source(), name, "must be a table");
        return t;
    }
};

// The refusal is printed as one line on the terminal, but it quotes what the
// description holds: a quoted key, or the character the TOML parser stopped
// at. A control character among them (a line break, an Esc) is shown as an
// escape instead, so that it can neither break the line nor reach the
// terminal.
std::string one_line(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Bytes 0x80 and above pass unchanged, so UTF-8 text is kept. Only the C0 controls and 0x7F
    // are escaped; an Esc becomes \x1B.
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7F) {
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            constexpr char HEX[] = "0123456789ABCDEF";
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

// Example: "roms/a.bin" is accepted. "roms//a.bin" (an empty part), "./a", "a/" and "A/x" are
// refused. The reserved names are refused only at the top, so "sub/machine.toml" and "A2/x" pass.
bool safe_relative_file(const std::string& f) {
    if (f.empty() || f.front() == '/' || f.back() == '/') return false;
    std::stringstream parts(f);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    for (unsigned char c : f)
        if (c < 0x20 || c == 0x7F) return false;
    return f != "machine.toml" && f != "events.log" && f.rfind("A/", 0) != 0 && f != "A";
}

bool read_system(Reader& r, const toml::table& root, MachineConfig& m) {
    const toml::table* s = r.section(root, "system", true);
    if (!s) return false;
    if (!r.known_keys(*s, "system.", {"id", "id_length_code", "interface_version",
                                      "automatic_request", "protected_mode", "diskette_drives"}))
        return false;
    std::string id;
    if (!r.string(*s, "system.", "id", true, id)) return false;
    if (id.size() > 4) return r.fail(s->get("id")->source(), "system.id", "longer than 4 characters");
    // A shorter id is padded with blanks: "AB" gives 'A', 'B', ' ', ' '.
    for (size_t i = 0; i < 4; ++i) m.id[i] = i < id.size() ? id[i] : ' ';
    int64_t v = 0;
    if (!r.integer(*s, "system.", "id_length_code", 0, 255, true, v)) return false;
    m.id_length_code = uint8_t(v);
    if (!r.integer(*s, "system.", "interface_version", 0, 255, true, v)) return false;
    m.interface_version = uint8_t(v);
    // v is reset so that an absent automatic_request gives 0 rather than the interface_version
    // just read into v.
    v = 0;
    if (!r.integer(*s, "system.", "automatic_request", 0, 255, false, v)) return false;
    m.automatic_request = uint8_t(v);
    if (!r.boolean(*s, "system.", "protected_mode", m.protected_mode)) return false;
    // With no diskette_drives given, the machine has one drive.
    v = 1;
    if (!r.integer(*s, "system.", "diskette_drives", 1, 2, false, v)) return false;
    m.diskette_drives = uint8_t(v);
    return true;
}

bool read_bios(Reader& r, const toml::table& root, MachineConfig& m) {
    // Set before the section is looked at, so a missing [bios] still gives 2048. The other [bios]
    // fields then keep the zeroes of the value-initialized config.
    m.routine_size = 2048;
    const toml::table* b = r.section(root, "bios", false);
    // True when [bios] is simply absent, false when section() refused it as not a table.
    if (!b) return r.error.empty();
    if (!r.known_keys(*b, "bios.", {"routine_size", "reserve_kb", "pre_reset_call", "erase_ms",
                                    "program_ms_per_kb"}))
        return false;
    // v starts at the default, so an absent routine_size keeps 2048.
    int64_t v = m.routine_size;
    if (!r.integer(*b, "bios.", "routine_size", 0, 65535, false, v)) return false;
    m.routine_size = uint16_t(v);
    v = 0;
    if (!r.integer(*b, "bios.", "reserve_kb", 0, 65535, false, v)) return false;
    m.reserve_kb = uint16_t(v);
    v = 0;
    if (!r.integer(*b, "bios.", "erase_ms", 0, MACHINE_ERASE_MS_MAX, false, v)) return false;
    m.erase_ms = uint32_t(v);
    v = 0;
    if (!r.integer(*b, "bios.", "program_ms_per_kb", 0, MACHINE_PROGRAM_MS_PER_KB_MAX, false, v))
        return false;
    m.program_ms_per_kb = uint32_t(v);
    return r.boolean(*b, "bios.", "pre_reset_call", m.pre_reset_call);
}

struct FaultName {
    const char* text;
    SystemInfoFault value;
};
// Maps each allowed faults.system_info text to its value; read_faults takes the entry whose text
// matches exactly.
constexpr FaultName SYSTEM_INFO_FAULTS[] = {
    {"ok", SystemInfoFault::OK},
    {"carry", SystemInfoFault::CARRY},
    {"status", SystemInfoFault::STATUS},
};

bool read_faults(Reader& r, const toml::table& root, MachineConfig& m) {
    // Preset so that a missing [faults] means the machine judges images itself.
    m.check_status = -1;
    const toml::table* f = r.section(root, "faults", false);
    if (!f) return r.error.empty();
    if (!r.known_keys(*f, "faults.",
                      {"system_info", "get_area_fails_at", "routine_size_fails", "read_fails",
                       "check_status", "check_carry", "erase_result", "program_result"}))
        return false;
    // Starts at "ok", so an absent key matches the table. A refusal therefore only comes from a
    // key that is present, and the get() below is never null.
    std::string si = "ok";
    if (!r.string(*f, "faults.", "system_info", false, si)) return false;
    bool found = false;
    for (const auto& n : SYSTEM_INFO_FAULTS) {
        if (si == n.text) {
            m.system_info = n.value;
            found = true;
        }
    }
    if (!found) {
        return r.fail(f->get("system_info")->source(), "faults.system_info",
                      "must be \"ok\", \"carry\" or \"status\"");
    }
    int64_t v = 0;
    if (!r.integer(*f, "faults.", "get_area_fails_at", 0, 19, false, v)) return false;
    m.get_area_fails_at = uint8_t(v);
    if (!r.boolean(*f, "faults.", "routine_size_fails", m.routine_size_fails)) return false;
    if (!r.boolean(*f, "faults.", "read_fails", m.read_fails)) return false;
    // -1, the default, stands for the machine's own check.
    v = -1;
    if (!r.integer(*f, "faults.", "check_status", -1, 255, false, v)) return false;
    m.check_status = int16_t(v);
    if (!r.boolean(*f, "faults.", "check_carry", m.check_carry)) return false;
    v = 0;
    if (!r.integer(*f, "faults.", "erase_result", 0, 255, false, v)) return false;
    m.erase_result = uint8_t(v);
    v = 0;
    if (!r.integer(*f, "faults.", "program_result", 0, 255, false, v)) return false;
    m.program_result = uint8_t(v);
    return true;
}

// Where an area of a machine on a real chip lies: a region of the chip's layout,
// or an offset with the area's size.
bool read_area_place(Reader& r, const toml::table& t, const std::string& p, MachineArea& a) {
    // Exactly one of region and offset must be given. A region is refused when it is empty or
    // holds a colon, comma, blank, tab or line break. place_line keeps whichever field's line was
    // used.
    const toml::node* region = t.get("region");
    const toml::node* offset = t.get("offset");
    if (region && offset) return r.fail(offset->source(), p + "offset", "give region or offset, not both");
    if (!region && !offset) return r.fail(t.source(), p + "region", "missing (or offset)");
    if (region) {
        if (!r.string(t, p, "region", true, a.region)) return false;
        a.place_line = int(region->source().begin.line);
        if (a.region.empty() || a.region.find_first_of(":, \t\n") != std::string::npos)
            return r.fail(region->source(), p + "region", "must be a region name");
        return true;
    }
    int64_t v = 0;
    // An offset may reach 64 times the largest area size, 2^36.
    if (!r.integer(t, p, "offset", 0, int64_t(MACHINE_AREA_SIZE_MAX) * 64, true, v)) return false;
    a.offset = v;
    a.place_line = int(offset->source().begin.line);
    return true;
}

bool read_area(Reader& r, const toml::table& t, size_t number, MachineConfig& m) {
    std::string p = "area[" + std::to_string(number) + "].";
    // The back end must already be read: parse_description runs read_backend before read_areas, or
    // every area would be checked against the emulated keys.
    const bool on_chip = m.backend == MachineBackendKind::FLASHROM;
    if (on_chip ? !r.known_keys(t, p, {"type", "name", "size", "available", "reboot",
                                       "whole_image", "region", "offset", "signature"})
                : !r.known_keys(t, p, {"type", "name", "size", "available", "reboot",
                                       "whole_image", "file", "signature"}))
        return false;
    MachineArea a{};
    // available defaults to true; reboot and whole_image stay false unless given.
    a.available = true;
    int64_t v = 0;
    if (!r.integer(t, p, "type", 0, 255, true, v)) return false;
    a.type = uint8_t(v);
    if (!r.string(t, p, "name", true, a.name)) return false;
    // The limit counts bytes, not characters.
    if (a.name.size() > MACHINE_AREA_NAME_MAX)
        return r.fail(t.get("name")->source(), p + "name", "longer than 32 bytes");
    if (!r.integer(t, p, "size", 1, MACHINE_AREA_SIZE_MAX, true, v)) return false;
    a.size = uint32_t(v);
    if (!r.boolean(t, p, "available", a.available) || !r.boolean(t, p, "reboot", a.reboot) ||
        !r.boolean(t, p, "whole_image", a.whole_image))
        return false;
    if (on_chip) {
        if (!read_area_place(r, t, p, a)) return false;
    } else {
        if (!r.string(t, p, "file", true, a.file)) return false;
        a.file_line = int(t.get("file")->source().begin.line);
        if (!safe_relative_file(a.file)) {
            return r.fail(t.get("file")->source(), p + "file",
                          "must be a file name inside the machine folder (no absolute path, no \"..\")");
        }
        // Two areas may not share one backing file. Names are compared as written, so this catches
        // only identical spellings.
        for (const auto& other : m.areas) {
            if (other.file == a.file)
                return r.fail(t.get("file")->source(), p + "file", "already used by another area");
        }
    }
    if (const toml::node* sig = t.get("signature")) {
        const toml::table* st = sig->as_table();
        if (!st) return r.fail(sig->source(), p + "signature", "must be { offset = N, text = \"...\" }");
        if (!r.known_keys(*st, p + "signature.", {"offset", "text"})) return false;
        // The offset may run from 0 to size - 1, which cannot underflow since size is at least 1.
        // Example: size 16 and offset 12 leave room for a text of 1 to 4 bytes.
        if (!r.integer(*st, p + "signature.", "offset", 0, a.size - 1, true, v)) return false;
        a.signature.offset = uint32_t(v);
        if (!r.string(*st, p + "signature.", "text", true, a.signature.text)) return false;
        if (a.signature.text.empty() || a.signature.text.size() > a.size - a.signature.offset)
            return r.fail(st->get("text")->source(), p + "signature.text",
                          "must be 1 or more bytes that fit in the area");
    }
    m.areas.push_back(a);
    return true;
}

constexpr const char* CHIP_LAYOUTS[] = {"ifd", "fmap"};

// [backend]: absent or kind "emulated" is the backing-file machine; "flashrom"
// a real chip, which needs the programmer.
bool read_backend(Reader& r, const toml::table& root, MachineConfig& m) {
    // Preset so that a missing [backend] gives the emulated machine.
    m.backend = MachineBackendKind::EMULATED;
    const toml::table* b = r.section(root, "backend", false);
    if (!b) return r.error.empty();
    if (!r.known_keys(*b, "backend.", {"kind", "programmer", "chip", "layout"})) return false;
    std::string kind = "emulated";
    if (!r.string(*b, "backend.", "kind", false, kind)) return false;
    if (kind == "emulated") {
        // Any chip field under an emulated machine is refused, naming the first one found.
        for (const char* key : {"programmer", "chip", "layout"})
            if (const toml::node* n = b->get(key))
                return r.fail(n->source(), std::string("backend.") + key,
                              "only for kind = \"flashrom\"");
        return true;
    }
    // kind is present here: an absent kind stays "emulated" and returned above.
    if (kind != "flashrom")
        return r.fail(b->get("kind")->source(), "backend.kind", "must be \"emulated\" or \"flashrom\"");
    m.backend = MachineBackendKind::FLASHROM;
    if (!r.string(*b, "backend.", "programmer", true, m.programmer)) return false;
    // Refused when empty, when it holds a blank, tab or line break, or when it begins with '-', so
    // the value cannot be taken for an option when it is passed as a flashrom argument.
    if (m.programmer.empty() || m.programmer.find_first_of(" \t\n") != std::string::npos ||
        m.programmer.front() == '-')
        return r.fail(b->get("programmer")->source(), "backend.programmer",
                      "must be a flashrom programmer such as \"internal\" or \"ch341a_spi\"");
    if (!r.string(*b, "backend.", "chip", false, m.chip)) return false;
    if (!m.chip.empty() && m.chip.front() == '-')
        return r.fail(b->get("chip")->source(), "backend.chip", "must be a chip name");
    if (!r.string(*b, "backend.", "layout", false, m.layout)) return false;
    // Checked only when given, so an explicit empty layout is refused, while an absent one means
    // no layout.
    if (const toml::node* n = b->get("layout")) {
        bool known = false;
        for (const char* l : CHIP_LAYOUTS) known = known || m.layout == l;
        if (!known) return r.fail(n->source(), "backend.layout", "must be \"ifd\" or \"fmap\"");
    }
    return true;
}

// On a real chip the areas lie all in the chip's own layout (by region, which
// needs layout) or all in the one the program writes (by offset): flashrom takes
// one layout at a time.
bool check_chip_areas(Reader& r, const toml::table& root, const MachineConfig& m) {
    if (m.backend != MachineBackendKind::FLASHROM) return true;
    // When areas exist this array is the one read_areas filled them from, so table i is area i and
    // the dereference is sound.
    const toml::array* arr = root.get("area") ? root.get("area")->as_array() : nullptr;
    for (size_t i = 0; i < m.areas.size(); ++i) {
        const MachineArea& a = m.areas[i];
        const toml::table& t = *(*arr)[i].as_table();
        const std::string p = "area[" + std::to_string(i + 1) + "].";
        // An area given by region needs a layout, and with a layout every area must use a region;
        // mixing the two is refused at the first area that breaks the rule.
        if (!a.region.empty() && m.layout.empty())
            return r.fail(t.get("region")->source(), p + "region",
                          "needs backend.layout (\"ifd\" or \"fmap\"), or give offset instead");
        if (a.region.empty() && !m.layout.empty())
            return r.fail(t.get("offset")->source(), p + "offset",
                          "with backend.layout every area names its region");
        for (size_t j = 0; j < i; ++j) {
            const MachineArea& o = m.areas[j];
            // Offsets clash when the ranges overlap, with each end excluded. Example: 0 to 0x1000
            // and 0x800 to 0x1800 clash, while 0 to 0x1000 and 0x1000 onward do not. Regions clash
            // only on the same name.
            const bool clash = a.region.empty()
                                   ? a.offset < o.offset + int64_t(o.size) && o.offset < a.offset + int64_t(a.size)
                                   : a.region == o.region;
            if (clash)
                return r.fail(t.get(a.region.empty() ? "offset" : "region")->source(),
                              p + (a.region.empty() ? "offset" : "region"),
                              "overlaps area[" + std::to_string(j + 1) + "]");
        }
    }
    return true;
}

bool read_areas(Reader& r, const toml::table& root, MachineConfig& m) {
    const toml::node* n = root.get("area");
    if (!n) return true;
    const toml::array* arr = n->as_array();
    if (!arr) return r.fail(n->source(), "area", "must be an array of tables ([[area]])");
    // The message points at element 20 (index 19), the first one over the limit.
    if (arr->size() > MACHINE_AREAS_MAX) {
        const toml::node& extra = (*arr)[MACHINE_AREAS_MAX];
        return r.fail(extra.source(), "area", "more than 19 areas");
    }
    for (size_t i = 0; i < arr->size(); ++i) {
        const toml::table* t = (*arr)[i].as_table();
        if (!t) return r.fail((*arr)[i].source(), "area", "must be an array of tables ([[area]])");
        if (!read_area(r, *t, i + 1, m)) return false;
    }
    return true;
}

// A character the TOML library cannot classify, inside a string where the
// library would still try, is refused before the library sees it.
bool refuse_hazard(const std::string& file_name, const TomlHazard& hazard, std::string& error) {
    char code[16];
    // The character is shown with at least four hex digits.
    std::snprintf(code, sizeof code, "U+%04X", unsigned(hazard.character));
    error = file_name + ":" + std::to_string(hazard.line) + ": syntax: character " + code + " is not allowed here";
    return false;
}

// The reading itself; parse_machine_config makes its refusal one line.
bool parse_description(const std::string& text, const std::string& file_name, MachineConfig& out,
                       std::string& error) {
    // The masked text is parsed first. Only if masking changed something is the raw text searched
    // for a hazard, which is refused. Otherwise the raw text is parsed again, so the table holds
    // the characters as written.
    bool masked = false;
    const std::string safe = toml_mask_hazards(text, masked);
    toml::table root;
    try {
        root = toml::parse(safe, file_name);
        if (masked) {
            TomlHazard hazard{};
            if (find_toml_hazard(text, hazard)) return refuse_hazard(file_name, hazard, error);
            root = toml::parse(text, file_name);
        }
    } catch (const toml::parse_error& e) {
        // The parser's description is unmasked so that it quotes the text as written.
        error = file_name + ":" + std::to_string(e.source().begin.line) + ": syntax: " +
                toml_unmask(e.description());
        return false;
    }
    Reader r{file_name, error};
    MachineConfig m{};
    // Unknown top-level keys are refused before any section is read.
    if (!r.known_keys(root, "", {"system", "bios", "faults", "area", "backend"})) return false;
    // The order matters: [backend] before the areas, whose allowed keys depend on it, and the
    // areas before check_chip_areas, which compares them.
    if (!read_system(r, root, m) || !read_bios(r, root, m) || !read_faults(r, root, m) ||
        !read_backend(r, root, m) || !read_areas(r, root, m) || !check_chip_areas(r, root, m))
        return false;
    // out is written only on success, so a refused description leaves the caller's config as it
    // was.
    out = std::move(m);
    return true;
}

}  // namespace

bool parse_machine_config(const std::string& text, const std::string& file_name,
                          MachineConfig& out, std::string& error) {
    // Cleared so that Reader's keep-first rule starts from an empty message.
    error.clear();
    if (parse_description(text, file_name, out, error)) return true;
    // The whole message goes through one_line, including the file name and any quoted text.
    error = one_line(error);
    return false;
}

bool load_machine_config(const std::string& path, MachineConfig& out, std::string& error) {
    std::string why;
    const int fd = open_machine_file(path, O_RDONLY, "read", why);
    if (fd < 0) {
        error = path + ":0: machine.toml: " + why;
        return false;
    }
    std::string text;
    char buf[65536];
    // Reads until end of file, retrying a read that a signal interrupted; any other read error
    // closes the file and fails.
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ":0: machine.toml: cannot be read (" + std::strerror(errno) + ")";
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buf, size_t(n));
    }
    close(fd);
    return parse_machine_config(text, path, out, error);
}
