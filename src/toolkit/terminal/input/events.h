#pragma once
// Input events: the event types next_event delivers and the RunResult record
// that carries an event while a form runs (and the form's end code after it).
#include <cstdint>

struct SectionDesc;
struct ItemDesc;

// Event types. The mouse types are the single bits of the mouse driver's
// condition mask; another bit a driver may report (the middle button, 32 and
// 64) reaches the caller as its bit value.
constexpr int16_t EV_MOVE = 1;         // the pointer entered another cell
constexpr int16_t EV_LEFT_DOWN = 2;
constexpr int16_t EV_LEFT_UP = 4;
constexpr int16_t EV_RIGHT_DOWN = 8;
constexpr int16_t EV_RIGHT_UP = 16;
constexpr int16_t EV_KEY = 20;         // a key, or KEY_ALT_ALONE
constexpr int16_t EV_REPEAT = 44;      // the left button has stayed down

// held: FFh after EV_LEFT_DOWN, 0 after EV_LEFT_UP.
constexpr uint16_t HELD_DOWN = 0xFF;

// Filled by next_event and the item handlers while a form runs; on return from
// form_run, code holds the end code instead of an event type.
struct RunResult {
    int16_t code;            // event type, 0 while no event; end code on return
    SectionDesc* section;    // set by the run loop
    ItemDesc* item;          // set by the run loop
    uint16_t key;            // key code of an EV_KEY event, else 0
    uint16_t held;           // HELD_DOWN after EV_LEFT_DOWN, 0 after EV_LEFT_UP
    int16_t column;          // mouse position in cells (mouse events)
    int16_t row;
};
