#pragma once
// The key legend: the character printed on the key of each PC keyboard scan
// code 00h-53h, shown by ITEM_KEYNAME items for the scan codes they store.
#include <array>
#include <cstdint>

constexpr int KEY_LEGEND_SIZE = 84;   // scan codes 00h..53h
extern const std::array<uint16_t, KEY_LEGEND_SIZE> KEY_LEGEND;

// The legend of a scan code; scan codes above 53h (beyond the table) show "."
// like every key without a printed character.
uint16_t key_legend(uint16_t scan);
