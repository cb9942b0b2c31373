#pragma once
// Names of the files of a chained FLASH Data Image. The first file has the name
// the user chose; file k (k >= 1) has the same base name and an extension whose
// fourth character (the third after the dot) is the digit for k, the character
// '0' + k, so that k = 10 gives ':' and so on in code order:
//   TEST.BIO -> TEST.BI1, TEST.BI2 ...     IMG.AB -> IMG.AB1, IMG.AB2 ...
//   TEST     -> TEST.001, TEST.002 ...
// Extensions the rule leaves open are derived like this (a choice of this
// program, so that every following name is still one plain name):
//   "TEST."  (a dot alone)      -> TEST.001, TEST.002 ... (as no extension)
//   "TEST.X" (one character)    -> TEST.X01, TEST.X02 ... (padded with '0')
//   "A.LONGX" (more than three) -> A.LO1GX, A.LO2GX ...   (the same fourth character)
// The digit rule holds for the files 1 to 14 ('1' to '>'). From file 15 on it
// would give the wildcard '?', letters that clash with earlier ones when names
// are found regardless of case, '\', and bytes past ASCII; so those files are
// named by the first file's name, a dot and k in upper-case hexadecimal, at
// least two digits: TEST.BIO.0F, TEST.BIO.10 ... TEST.BIO.FF. A 16 MB area (256
// files) is one chain that way.
#include <cstdint>
#include <string>

// Area bytes carried by each file of a chain.
inline constexpr uint32_t CHAIN_FILE_DATA = 65536;

// Number of files for an area of this size: size / 65536, plus 1 when there is
// a remainder (0 for an empty area).
uint32_t chain_file_count(uint32_t area_size);

// Splits a file name (no directory) into its base name and its extension with
// the dot (from the last dot; empty when there is none).
void chain_split_name(const std::string& name, std::string* base, std::string* ext);

// The character standing for file index k: '0' + k.
char chain_digit(uint32_t k);

// Files 1 .. CHAIN_DIGIT_FILES_MAX are named by the digit rule; later ones by the
// hexadecimal suffix.
inline constexpr uint32_t CHAIN_DIGIT_FILES_MAX = 14;

// The name of file k (k >= 1) of the chain whose first file is named first_name
// (a directory in front of it is ignored). False, *out untouched, when k is 0 or
// the result would not fit the header's 15 characters.
bool chain_member_name(const std::string& first_name, uint32_t k, std::string* out);
