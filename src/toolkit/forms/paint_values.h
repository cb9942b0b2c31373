#pragma once
// How the values of text, number, date, time and text-box items look while
// they are not being operated (the value painters of the item table).
#include <cstdint>

#include "toolkit/forms/form_desc.h"

// Fills count cells with blanks in the attribute, then writes the characters
// shown for at most count characters of text (password "X", key legends for
// ITEM_KEYNAME, else the character), stopping at its end.
void draw_text_value(int16_t row, int16_t column, const ItemDesc& desc, const char* text,
                     int16_t count, uint8_t attribute);

void paint_text_value(int16_t window, int16_t item, int16_t skip, int16_t row, int16_t rows,
                      uint8_t attribute);
void paint_number_value(int16_t window, int16_t item, int16_t skip, int16_t row, int16_t rows,
                        uint8_t attribute);
void paint_date_time_value(int16_t window, int16_t item, int16_t skip, int16_t row, int16_t rows,
                           uint8_t attribute);
void paint_textbox_value(int16_t window, int16_t item, int16_t skip, int16_t row, int16_t rows,
                         uint8_t attribute);
