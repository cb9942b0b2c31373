// The descriptors of "Data Image Information" and "VERIFY IMAGE".
#include "screens/image_forms.h"

#include <algorithm>
#include <cstring>

#include "datafile/flash_file_format.h"
#include "toolkit/forms/forms.h"
#include "toolkit/terminal/input/keys.h"

namespace {

// Shown-only items carry both toolkit flags together; EDITABLE is the plain value 1, written as a
// number rather than a named flag.
constexpr uint32_t DISPLAY_ONLY = ITEM_FLAG_READ_ONLY | ITEM_FLAG_NO_FOCUS;   // 300h
constexpr uint32_t EDITABLE = 0x0001;

// Where an item of these forms sits and what it shows.
struct ImageItemRow {
    int16_t type;
    const char* label;
    int16_t label_row;
    int16_t label_wrap;
    int16_t value_column;
    int16_t display_width;
    // length is the most characters the value holds; the title's 31 leaves room for its terminator
    // in the 32-byte header field it is edited in.
    int16_t length;
    uint32_t flags;
    const char* help;
};

// The order must match the values array in image_info_fill: index 1 is the area size and indexes 3
// and 4 are the two names, which that function widens by index.
constexpr ImageItemRow INFO_ITEMS[5] = {
    {ITEM_TEXT, "Image Title:", 4, 14, 16, 31, 31, EDITABLE,
     "Enter the Title for this data image. <Tab> for next field. "},
    {ITEM_ULONG, "      Area Size:", 7, 20, 22, 0, 7, EDITABLE, nullptr},
    {ITEM_INT, "Number of Files:", 8, 20, 22, 0, 3, DISPLAY_ONLY, nullptr},
    {ITEM_TEXT, "       Filename:", 9, 20, 22, 0, 14, DISPLAY_ONLY, nullptr},
    {ITEM_TEXT, "  Next Filename:", 10, 20, 22, 0, 14, DISPLAY_ONLY, nullptr},
};

// The lengths 32, 16 and 18 are the copy buffers in VerifyImageForm (33, 17 and 19 bytes) less
// their terminators.
constexpr ImageItemRow VERIFY_ITEMS[3] = {
    {ITEM_TEXT, "      Data Image Title:", 6, 25, 26, 32, 32, DISPLAY_ONLY, nullptr},
    {ITEM_TEXT, "             Timestamp:", 7, 25, 26, 16, 16, DISPLAY_ONLY, nullptr},
    {ITEM_TEXT, "  BIOS Reserved String:", 8, 25, 26, 18, 18, DISPLAY_ONLY, nullptr},
};

// code -1 is the answer run_once counts as accepted; 0 is taken as cancel.
struct ImageButtonRow {
    const char* label;
    int16_t code;
    uint16_t key;
    const char* help;
};

// Both verify buttons show this one help text, whichever has the focus.
constexpr const char* VERIFY_BUTTON_HELP =
    "Select CONTINUE to reprogram the loaded data file into FLASH memory. CANCEL to return to "
    "Main Menu with no action.";

constexpr ImageButtonRow INFO_BUTTONS[2] = {
    {"OK=Enter", -1, KEY_ENTER, "Enter to accept values"},
    {"Cancel=Esc", 0, KEY_ESC, "Escape to cancel processing of BIOS image"},
};
constexpr ImageButtonRow VERIFY_BUTTONS[2] = {
    {"Continue with programming", -1, KEY_ENTER, VERIFY_BUTTON_HELP},
    {"Cancel programming", 0, KEY_ESC, VERIFY_BUTTON_HELP},
};

// The items are chained both ways in array order, and each one is reset first so that fields not
// set here keep their defaults; values[i] must point at storage that lives as long as the form
// runs.
template <size_t N>
void link_items(std::array<ItemDesc, N>& items, const ImageItemRow (&rows)[N],
                void* const (&values)[N]) {
    for (size_t i = 0; i < N; ++i) {
        ItemDesc& item = items[i];
        const ImageItemRow& row = rows[i];
        item = ItemDesc{};
        item.next = i + 1 < N ? &items[i + 1] : nullptr;
        item.prev = i > 0 ? &items[i - 1] : nullptr;
        item.type = row.type;
        item.label_row = row.label_row;
        item.label_wrap = row.label_wrap;
        item.label = row.label;
        item.value_column_offset = row.value_column;
        item.display_width = row.display_width;
        item.length = row.length;
        item.value = values[i];
        item.flags = row.flags;
        item.help = row.help;
    }
}

// The same chaining as link_items for the fixed pair of buttons: button 0 has no prev and button 1
// has no next.
void link_buttons(std::array<ButtonDesc, 2>& buttons, const ImageButtonRow (&rows)[2]) {
    for (size_t i = 0; i < 2; ++i) {
        buttons[i] = ButtonDesc{};
        buttons[i].next = i == 0 ? &buttons[1] : nullptr;
        buttons[i].prev = i == 1 ? &buttons[0] : nullptr;
        buttons[i].label = rows[i].label;
        buttons[i].code = rows[i].code;
        buttons[i].help = rows[i].help;
        buttons[i].key = rows[i].key;
    }
}

// A fixed-size header field as a terminated text, cut at its first zero.
template <size_t N, size_t M>
void copy_field(char (&out)[N], const char (&field)[M]) {
    // N > M leaves at least one byte after the field; with the memset below it stays zero, so a
    // 16-byte timestamp copied into a 17-byte buffer keeps out[16] as its terminator.
    static_assert(N > M);
    std::memset(out, 0, N);
    std::memcpy(out, field, M);
}

// Decimal digits of a number: the area size field grows past its 7 digits for
// the areas above 9999999 bytes that an emulated machine may have.
int16_t digits(uint32_t n) {
    // Counts by repeated division; 12000000 goes 1200000, 120000, 12000, 1200, 120, 12, 1, giving
    // 8, and 0 gives 1.
    int16_t d = 1;
    while (n >= 10) n /= 10, ++d;
    return d;
}

// A shown-only text item as wide as its text when the text is longer than the
// item's length.
void widen_to_text(ItemDesc& item, const char* text) {
    // Only widens, never narrows: a 20-character name raises a length of 14 to 20, and a
    // 9-character one leaves it at 14.
    const int16_t width = int16_t(std::strlen(text));
    if (width > item.length) item.length = width;
}

}  // namespace

void image_info_fill(ImageInfoForm* form, FlashFileHeader* header, int16_t count,
                     const char* file_name) {
    // The header is stamped and its title cleared before the form is built, so the title item
    // opens empty and is edited directly in the header.
    header_set_timestamp(header, timestamp_now());
    std::memset(header->title, 0, sizeof header->title);

    // The area size is edited as a plain number held here, because the header field is unaligned
    // little-endian; image_info_take writes it back.
    form->area_size = header_area_size(*header);
    form->file_count = count;
    std::memset(form->file_name, 0, sizeof form->file_name);
    // The buffer was zeroed first and has one byte more than IMAGE_NAME_SHOWN_MAX, so a name
    // longer than 50 is cut and still ends in zero.
    std::strncpy(form->file_name, file_name ? file_name : "", IMAGE_NAME_SHOWN_MAX);
    copy_field(form->next_name, header->next_file_name);

    // The pointer order follows INFO_ITEMS row by row.
    void* const values[5] = {header->title, &form->area_size, &form->file_count, form->file_name,
                             form->next_name};
    link_items(form->items, INFO_ITEMS, values);
    // At least 7 wide, more for larger areas: 12000000 needs 8.
    form->items[1].length = std::max<int16_t>(7, digits(form->area_size));
    // A long name (the file name or the next one) is shown whole on one row, as
    // wide as the form allows.
    widen_to_text(form->items[3], form->file_name);
    widen_to_text(form->items[4], form->next_name);
    // The section reaches the items through items[0], and the items reach each other through their
    // links.
    link_buttons(form->buttons, INFO_BUTTONS);

    form->section = SectionDesc{};
    form->section.text =
        "Enter the FLASH Data Image title:\n[Enter] to accept or [Esc] to cancel save operation.";
    form->section.indent = 1;
    form->section.items = &form->items[0];
}

// Only the area size goes back: the title was already typed straight into the header.
void image_info_take(const ImageInfoForm& form, FlashFileHeader* header) {
    le32_put(header->area_size, form.area_size);
}

// Every shown field is copied into a terminated buffer, because the header's own fields are not
// all zero-terminated.
void verify_image_fill(VerifyImageForm* form, const FlashFileHeader& header) {
    copy_field(form->title, header.title);
    copy_field(form->timestamp, header.timestamp);
    copy_field(form->reserved, header.bios_reserved);
    void* const values[3] = {form->title, form->timestamp, form->reserved};
    link_items(form->items, VERIFY_ITEMS, values);
    link_buttons(form->buttons, VERIFY_BUTTONS);
    form->section = SectionDesc{};
    form->section.text =
        "The following FLASH Data File has been successfully loaded. If this is the correct file "
        "for loading into FLASH Memory then <CONTINUE>.\n\nWARNING:  Continuing will destroy the "
        "current contents of this FLASH memory area!!";
    form->section.items = &form->items[0];
}

// A handle below FORM_FIRST_HANDLE is the toolkit's refusal and is returned without showing
// anything; the caller runs and destroys a valid one.
int16_t image_info_open(ImageInfoForm* form) {
    int16_t handle = form_create(WIN_DIALOG, 0, "Data Image Information", &form->section,
                                 &form->buttons[0]);
    if (handle >= FORM_FIRST_HANDLE) form_show(handle);
    return handle;
}

int16_t verify_image_open(VerifyImageForm* form) {
    int16_t handle =
        form_create(WIN_DIALOG, 0, "VERIFY IMAGE", &form->section, &form->buttons[0]);
    if (handle >= FORM_FIRST_HANDLE) form_show(handle);
    return handle;
}
