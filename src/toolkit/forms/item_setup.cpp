// Section and item records from their descriptors.
#include "toolkit/forms/item_setup.h"

#include <cstring>

#include "toolkit/forms/form_desc.h"
#include "toolkit/forms/item_text.h"
#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/text/text_measure.h"
#include "toolkit/terminal/text/text_wrap.h"

namespace {

constexpr int16_t BORDER = 4;
constexpr int16_t LIST_FRAME = 2;          // a list's frame lines
constexpr int16_t LIST_EXTRA_COLUMNS = 4;  // frame, mark and the ">" column
constexpr int16_t MARKED_LIST_EXTRA_COLUMNS = 6;
constexpr int16_t TEXTBOX_EXTRA_ROWS = 2;
constexpr int16_t TEXTBOX_EXTRA_COLUMNS = 3;
constexpr int16_t OPTION_EXTRA_COLUMNS = 5;   // a 3-column mark and 2 blanks
constexpr int16_t DATE_COLUMNS = 10;
constexpr int16_t TIME_COLUMNS = 8;

// Lines of a list or option text ("\n" at the very end starts no line) and
// its widest line without the "~" marks.
void measure_entries(ItemRec& rec) {
    int16_t widest = 0;
    // An empty data text is a list without entries, not one empty entry.
    const char* data = rec.descriptor->data;
    rec.entry_count = data != nullptr && data[0] != '\0' ? text_extent(data, &widest) : int16_t{0};
    rec.longest_entry = widest;
}

}  // namespace

CellSize size_text_value(ItemDesc& desc) {
    if (desc.display_width == 0) desc.display_width = desc.length;
    int16_t height = 1;
    if (item_text_wraps(desc.flags)) {
        int16_t widest = 0;
        wrap_extent(static_cast<const char*>(desc.value), &height, &widest, desc.display_width);
    }
    return {height, desc.display_width};
}

CellSize size_number_value(ItemDesc& desc) { return {1, desc.length}; }
CellSize size_date_value(ItemDesc&) { return {1, DATE_COLUMNS}; }
CellSize size_time_value(ItemDesc&) { return {1, TIME_COLUMNS}; }

CellSize size_textbox_value(ItemDesc& desc) {
    int16_t rows = 0, columns = 0;
    if (desc.data != nullptr) {
        rows = static_cast<uint8_t>(desc.data[0]);
        // A zero first byte may be the end of an empty text given by mistake:
        // the byte after it is not read then.
        if (rows != 0) columns = static_cast<uint8_t>(desc.data[1]);
    }
    return {static_cast<int16_t>(rows + TEXTBOX_EXTRA_ROWS),
            static_cast<int16_t>(columns + TEXTBOX_EXTRA_COLUMNS)};
}

CellSize size_list_value(ItemDesc& desc) {
    return {static_cast<int16_t>(desc.length + LIST_FRAME),
            static_cast<int16_t>(desc.display_width + LIST_EXTRA_COLUMNS)};
}

CellSize size_marked_list_value(ItemDesc& desc) {
    return {static_cast<int16_t>(desc.length + LIST_FRAME),
            static_cast<int16_t>(desc.display_width + MARKED_LIST_EXTRA_COLUMNS)};
}

CellSize size_option_row_value(ItemDesc& desc) {
    if (desc.data == nullptr) return {1, 0};
    int16_t widest = 0;
    int lines = text_extent(desc.data, &widest);
    int columns = static_cast<int>(std::strlen(desc.data)) + OPTION_EXTRA_COLUMNS * lines;
    return {1, static_cast<int16_t>(columns > INT16_MAX ? INT16_MAX : columns)};
}

void prepare_list(ItemRec& rec) {
    measure_entries(rec);
    const ItemDesc& d = *rec.descriptor;
    if (d.type == ITEM_CHECKLIST || d.value == nullptr) return;
    auto* selected = static_cast<int16_t*>(d.value);
    if (*selected < 0 || *selected >= rec.entry_count) *selected = 0;
    int lines = d.length;
    if (*selected < rec.first_entry) rec.first_entry = *selected;
    if (lines > 0 && *selected >= rec.first_entry + lines)
        rec.first_entry = static_cast<int16_t>(*selected - lines + 1);
}

void prepare_option_row(ItemRec& rec) { measure_entries(rec); }

void prepare_text(ItemRec& rec) { text_make_safe(rec, *rec.descriptor); }

void prepare_textbox(ItemRec& rec) {
    const ItemDesc& d = *rec.descriptor;
    auto* text = static_cast<char*>(d.value);
    if (text == nullptr || d.data == nullptr || d.data[0] == '\0') return;
    auto columns = static_cast<int16_t>(static_cast<uint8_t>(d.data[1]));
    size_t size = std::strlen(text) + 1;
    if (columns > 0 && size <= INT16_MAX) wrap_in_place(text, columns, static_cast<int16_t>(size));
}

void section_setup(WindowRec& w, int16_t s, SectionDesc* desc, int16_t first_item,
                   int16_t start_width) {
    SectionRec& sec = w.sections[s];
    sec.descriptor = desc;
    sec.first_item = first_item;
    sec.text_attribute = w.colours[ROLE_SECTION];
    sec.current_text_attribute = w.colours[ROLE_CUR_SECTION];
    wrap_extent(desc->text, &sec.text_lines, &sec.text_width,
                static_cast<int16_t>(start_width - desc->indent - BORDER));
}

void item_setup(WindowRec& w, int16_t i, int16_t start_width) {
    ItemRec& rec = w.items[i];
    ItemDesc& d = *rec.descriptor;
    int16_t wrap = d.label_wrap > 0 ? d.label_wrap : static_cast<int16_t>(start_width - BORDER);
    wrap_extent(d.label, &rec.label_lines, &rec.label_width, wrap);
    const ItemOps* ops = item_ops(d.type);
    // Prepared first: the measure of a wrapped text or a text box reads the
    // value as the preparation leaves it.
    if (ops != nullptr && ops->prepare != nullptr) ops->prepare(rec);
    CellSize size = ops != nullptr ? ops->measure(d) : CellSize{0, 0};
    rec.value_height = size.height;
    rec.value_width = size.width;
    rec.value_attribute = w.colours[ROLE_VALUE];
    rec.current_value_attribute = w.colours[ROLE_CUR_VALUE];
    rec.focus_attribute = w.colours[ROLE_FOCUS_BAR];
    rec.label_attribute = w.colours[ROLE_LABEL];
    rec.current_label_attribute = w.colours[ROLE_CUR_LABEL];
}
