#pragma once
// Machine-level signals: the endless alarm and the success beeps on the speaker
// (the only feedback of the unattended update), the reset after an update of an
// area that needs a re-boot, and the processor-mode test. On Linux the speaker is
// the terminal bell (or the console speaker), the reset ends this run, and the
// processor mode is what the machine description says.
#include <cstdint>

// Logs its reason once to the machine's event log, then sounds a low tone in a
// 1 : 2 rhythm for ever. Only ending the process stops it.
[[noreturn]] void alarm(const char* reason);

// Two short high beeps, logged, then returns.
void success_signal();

// Logs the reset, gives the terminal back and ends the process with status 0.
// Returns only when a test hook lets it.
void reset_machine();

// The hold on the signals that end a run from outside (hang-up, interrupt, quit,
// terminate, the user signals, the timers and limits: ENDING_SIGNALS) while an
// update writes the area, from the erase call on: a terminal closed or a kill
// during the erase and the programming would leave the area erased or half
// programmed. The first signal that comes meanwhile is kept back and takes its
// course when the hold ends: after the last write, or as soon as a message is
// shown or the alarm sounds (the area is then as it stays, and the message and
// the alarm must remain possible to end). Holds do not nest; ending a hold that
// is not on does nothing.
void flash_write_hold_begin();
void flash_write_hold_end();

// True in protected or virtual-86 mode (as the machine description says).
bool protected_mode_active();

// Test seam: a hook replaces what the signal would do to the process. on_alarm
// must not return (tests throw); on_reset may return, as a reset that failed does.
// on_beep, when set, takes each beep of the real signals (the timer divisor of its
// tone) in place of the speaker and the pause after it.
struct SignalHooks {
    void (*on_alarm)(const char* reason);
    void (*on_success)();
    void (*on_reset)();
    void (*on_beep)(unsigned divisor);
};

// The tones, as timer divisors: the alarm's low tone and the success beeps' high one.
inline constexpr unsigned ALARM_DIVISOR = 0x4002;     // about 72.8 Hz
inline constexpr unsigned SUCCESS_DIVISOR = 0x0180;   // about 3107 Hz
void signals_set_hooks(const SignalHooks* hooks);   // null: the real behaviour
