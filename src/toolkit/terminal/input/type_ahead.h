#pragma once
// Input typed ahead of a question. A screen that asks something the user must
// read first (a message, the confirmation before a FLASH area is erased) calls
// input_drop_typed_ahead once it has drawn itself: whatever was typed or clicked
// before the question reached the terminal is dropped, so that an Enter pressed
// during a long step cannot answer a message nobody saw.

// Sends the screen to the terminal, then drops everything that came before:
// the keys waiting, the mouse ring, the parser's half-received sequence and
// what the terminal sent but the program had not read yet. A press of a mouse
// button among them is forgotten with its release still to come, so that the
// release does not click the question. Modifier keys keep the state they
// reported. What is typed once the screen has gone out is kept.
void input_drop_typed_ahead();
