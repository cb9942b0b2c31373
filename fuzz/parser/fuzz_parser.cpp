// Fuzzes the terminal input path. The input is cut into reads: each read is a
// header byte (low nibble: length 1-16, high nibble: pause after it in 4 ms
// steps, so Esc timeouts fire in the middle of sequences) and that many bytes.
// Everything goes through the parser into the key queue and, for mouse
// reports, through the driver into the ring, exactly as a terminal's bytes
// would. Checked: nothing stays pending after the timeout, every key is a real
// key code, every ring entry is one condition bit on a cell boundary.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/input/key_parser.h"
#include "toolkit/terminal/input/events_pump.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/mouse.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The parser alone, with a sink that checks each item it emits.
void direct_sink(void*, const ParsedInput& in) {
    switch (in.kind) {
    case ParsedInput::KEY:
        check(in.key != KeyId::NONE && in.key < KeyId::COUNT);
        check(in.key != KeyId::CHAR || (in.ch >= 0x20 && in.ch <= 0x10FFFF && in.ch != 0x7F));
        check(in.mods <= 7);
        break;
    case ParsedInput::MOUSE:
        break;
    case ParsedInput::MODIFIER:
        check(in.shift_bit != 0);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    headless_reset();
    mousedrv_reset();
    mousedrv_swap_handler(0xFF, mousedrv_callback, nullptr, nullptr);

    KeyParser direct;
    parser_init(direct, direct_sink, nullptr);
    uint32_t direct_now = 0;

    size_t i = 0;
    while (i < size) {
        uint8_t header = data[i++];
        size_t length = std::min<size_t>((header & 0x0F) + 1, size - i);
        uint32_t pause = static_cast<uint32_t>(header >> 4) * 4;
        const char* bytes = reinterpret_cast<const char*>(data + i);
        headless_push_bytes(bytes, length);
        parser_feed(direct, bytes, length, direct_now);
        i += length;
        headless_advance(pause);
        direct_now += pause;
        parser_check_timeout(direct, direct_now);

        // Take the keys as next_event would; the queue never overflows here.
        while (kbd_peek() != 0) check(kbd_read() != 0);
        MouseEntry e{};
        while (mouse_ring_take(e)) {
            check(e.type != 0 && (e.type & (e.type - 1)) == 0 && e.type <= MOUSE_MIDDLE_UP);
            check(e.x >= 0 && e.y >= 0 && e.x % MOUSE_UNITS_PER_CELL == 0 && e.y % MOUSE_UNITS_PER_CELL == 0);
        }
    }
    headless_advance(PARSER_ESC_TIMEOUT_MS);
    parser_check_timeout(direct, direct_now + PARSER_ESC_TIMEOUT_MS);
    check(!parser_pending(input_parser()));
    check(!parser_pending(direct));
    return 0;
}
