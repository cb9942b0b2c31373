#pragma once
// Input for the headless back end as the forms tests write it: keys, typed
// text and mouse reports at a screen cell, either queued at once or as a step
// that runs when the program next waits for input it does not have (so each
// step is taken in before the next one is queued), and the clicks sounded.
#include <cstdint>
#include <functional>
#include <initializer_list>

// Queued at once, in order.
void push_keys(std::initializer_list<uint16_t> codes);
void push_text(const char* text);   // each character as its key
void push_mouse_at(uint16_t mask, int row, int column);

// An input script: every step runs at the next wait for input, in the order
// written; steps_left() counts those the run did not reach.
class InputScript {
public:
    void step(std::function<void()> input);
    void key(uint16_t code);
    void press(int row, int column);
    void release(int row, int column);
    void move(int row, int column);     // the pointer moves (the button held or not)
    void click(int row, int column);    // press and release on one cell
    void then(std::function<void()> check) { step(std::move(check)); }   // a look mid-run
    int steps_left() const { return queued_ - consumed_; }

private:
    int queued_ = 0;
    int consumed_ = 0;
};

// The 50 Hz clicks the program sounded since the headless back end was reset.
int headless_beeps();
