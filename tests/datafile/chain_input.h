#pragma once
// One run of the chain readers over a folder made from a byte string: the input
// of the fuzz_chain target, also replayed by the tests over its corpus and over
// every input that once made it fail.
//
// Input layout (little-endian; missing bytes read as zero):
//   byte 0      flags: 1 whole-image area, 2 first load (must be first file),
//               4 unused, 8 run check_header on its own first,
//               16 reload the chosen file into the loaded buffer
//   byte 1      area type
//   bytes 2..4  area size, modulo 4 x 65536 + 65
//   then up to 4 files, each: name index (1 byte), raw length (2), fill
//   length (3, modulo 65536 + 65), then the raw bytes; the file is the raw bytes
//   followed by fill bytes of a fixed pattern. The first file is the chosen one.
#include <cstddef>
#include <cstdint>
#include <string>

// Writes the files into folder (which must exist and holds nothing else), runs check_header and load_image and checks what every run
// must keep: a refusal on failure and none on success,
// no image after a failure, no file left open. The files are named through a
// drive table of the run's own with D: mapped to folder. Returns "" or what
// went wrong.
std::string run_chain_input(const uint8_t* data, size_t size, const std::string& folder);
