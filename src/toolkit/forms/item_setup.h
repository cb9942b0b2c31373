#pragma once
// Setting up the records of sections and items from their descriptors: text
// and label measures, value sizes by type, attributes from the window's
// colours, and the preparation of lists and option rows. form_create does it
// for every record; form_refresh_item again for one item (positions stay).
#include <cstdint>

#include "toolkit/forms/item_table.h"
#include "toolkit/forms/window_rec.h"

// Section s of the window from its descriptor, its first item's index and the
// window's starting width (the text wraps at width - indent - 4).
void section_setup(WindowRec& w, int16_t s, SectionDesc* desc, int16_t first_item,
                   int16_t start_width);

// Item i from its descriptor (already stored in the record): label lines and
// width at its wrap width (start_width - 4 when the descriptor gives none),
// value size, attributes and the type's preparation.
void item_setup(WindowRec& w, int16_t i, int16_t start_width);

// Value sizes of the item types (the ValueSizer rows of the item table).
CellSize size_text_value(ItemDesc& desc);
CellSize size_number_value(ItemDesc& desc);
CellSize size_date_value(ItemDesc& desc);
CellSize size_time_value(ItemDesc& desc);
CellSize size_textbox_value(ItemDesc& desc);
CellSize size_list_value(ItemDesc& desc);
CellSize size_marked_list_value(ItemDesc& desc);
CellSize size_option_row_value(ItemDesc& desc);

// Preparations (the ItemPreparer rows): entry count and widest entry, and for
// lists with one selection the selection kept in range and visible.
void prepare_list(ItemRec& rec);
void prepare_option_row(ItemRec& rec);
// A text buffer whose text has no NUL within its max length + 1 bytes is cut
// to the max length; the horizontal offset is kept within the text.
void prepare_text(ItemRec& rec);
// A text box's text is broken into lines of its text columns in the caller's
// buffer (wrap_in_place, within the text's own length: a word longer than the
// columns stays whole).
void prepare_textbox(ItemRec& rec);
