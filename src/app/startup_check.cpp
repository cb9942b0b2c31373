// The start-up check and the shortening of the system ID.
#include "app/startup_check.h"

#include <cstdio>
#include <cstring>

#include "app/machine_signals.h"
#include "app/program_state.h"
#include "bios/flash_services.h"

namespace {

constexpr const char* NO_SUPPORT_TEXT =
    "This system does not support FLASH memory updating. Please consult your user's guide or "
    "your customer service specialist.";
constexpr const char* TITLE_TEXT = "Romwright R3.0";
constexpr const char* WRONG_VERSION_TEXT =
    "This system requires a different version of the Romwright.\nRefer to your User's Guide "
    "for the Romwright version required for this system.";
constexpr uint8_t INTERFACE_VERSION_WANTED = 2;

}  // namespace

// Code 0 keeps three characters and drops a blank third one: "AB X" becomes "AB". Code 1 drops
// only a blank fourth character. Any other code leaves all four.
void shorten_system_id(char* id, uint8_t length_code) {
    if (length_code == 0) {
        id[3] = '\0';
        if (id[2] == ' ') id[2] = '\0';
    } else if (length_code == 1) {
        if (id[3] == ' ') id[3] = '\0';
    }
}

// Without flash services the text goes to standard output first, so it is shown before the alarm.
bool startup_check(ProgramState& st, uint16_t* automatic_request) {
    *automatic_request = 0;
    SystemInfo info = flash_get_system();
    if (info.status != 0) {
        std::printf("%s\n", NO_SUPPORT_TEXT);
        std::fflush(stdout);
        alarm(NO_SUPPORT_TEXT);
    }
    *automatic_request = info.automatic_request;
    if (info.interface_version != INTERFACE_VERSION_WANTED) {
        // With the BIOS asking for the unattended update, the wrong version sounds the alarm
        // before any text is printed.
        if (info.automatic_request != 0) alarm(WRONG_VERSION_TEXT);
        std::printf("%s\n\n", TITLE_TEXT);
        std::printf("%s\n", WRONG_VERSION_TEXT);
        return false;
    }
    // Zeroed first so the four copied characters end with a terminator in the six-byte field.
    std::memset(st.system_id, 0, sizeof st.system_id);
    std::memcpy(st.system_id, info.id, 4);
    shorten_system_id(st.system_id, info.id_length_code);
    st.automatic_request = info.automatic_request;
    return true;
}
