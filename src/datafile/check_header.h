#pragma once
// The header test of a chosen FLASH Data File against the area it is meant for,
// and, for a file-by-file area, the walk over the rest of its chain, so that a
// missing or foreign member is found before anything is erased.
#include <cstdint>
#include <string>

#include "bios/area_table.h"
#include "datafile/datafile_messages.h"
#include "datafile/drive_table.h"
#include "datafile/open_chain.h"
#include "records/flash_file_header.h"

// Tests in this order: identifier "FLASH" (else the not-a-FLASH-file message),
// image type = area type (invalid type), with must_be_first a data_offset of 0
// (invalid first file). Accepted at once when the header's last-file byte or the
// area's whole-image byte is non-zero. Otherwise it walks the chain, opening each
// following file in the directory of path under the next file name of the header
// before it: a member that cannot be opened gives the chain-file-missing message,
// one whose identifier is not "FLASH" (or whose header is short) the
// chain-file-invalid message; a member with a non-zero last-file byte ends the
// walk and the header is accepted.
//
// A next file name that is not a plain name (see header_next_name), a name met
// twice (the chosen file's own name included), or a walk over more files than
// the area can hold (chain_file_count of its size) also give the
// chain-file-invalid message, so that a damaged chain can neither loop nor reach
// outside its directory.
//
// Every file is found through drives. Returns true when accepted; otherwise *refusal says why (nothing is shown: the
// caller tells it). Without a chain every file it opens is closed again.
//
// With a chain (one per operation), a walk records every member it opens there,
// held open behind its header (see open_chain.h); a failed walk leaves the chain
// empty. When path is already part of a complete walk in the chain, the rest of
// the chain is not walked again: the header's own tests run, and it is accepted
// as the walk would accept it.
bool check_header(const DriveTable& drives, const FlashFileHeader& header, const std::string& path,
                  const AreaRecord& area, bool must_be_first, DataFileMessage* refusal,
                  OpenChain* chain = nullptr);
