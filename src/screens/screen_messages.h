#pragma once
// The messages the screens themselves show, word for word. The last three are
// this program's own: a path too long or malformed for the drive layer, and a
// folder the host will not let the program read, each reported instead of a
// silent empty list or a cut path.
inline constexpr const char* MSG_DISK_NOT_READY =
    "The specified disk is not ready. Either close door or insert disk";
inline constexpr const char* MSG_DIALOG_NO_MEMORY =
    "Insufficient Memory to completed specified action. Free additional memory and try again";
inline constexpr const char* MSG_DISPLAY_ERROR = "display error";
inline constexpr const char* MSG_PATH_TOO_LONG =
    "The specified path is too long. Enter a shorter path.";
inline constexpr const char* MSG_DIRECTORY_DENIED =
    "The specified directory cannot be read. Choose another directory.";
inline constexpr const char* MSG_PATH_INVALID =
    "The specified path is not valid. Enter another path.";
