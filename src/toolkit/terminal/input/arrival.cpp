/*
 * One shared counter hands out arrival numbers from 0, wrapping at 2^32.
 */
#include "toolkit/terminal/input/arrival.h"

namespace {
uint32_t g_next_arrival = 0;
}  // namespace

uint32_t arrival_take() { return g_next_arrival++; }
