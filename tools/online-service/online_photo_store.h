#pragma once
// The data server's dress-up photos (codes 20000 and 20001), kept in memory
// for the service's life. Each photo is the 224 bytes an upload carries:
// the sender's 128-byte profile, then the photo's 96-byte form, whose
// species is the 16-bit word at form byte 8.
//   --gds-photos FILE      seeds the store: 224-byte records, oldest first
//       (support/recorder_photo_data writes them).
//   --gds-photo-store 1    the store without seeds.
//   --gds-photos-cut 1     the lists turn hostile: the count says one more
//       than the entries sent and the last entry is cut in half.
// Rules: photos are kept by the form's species; request 20001 (the
// species in the 32-bit word at body byte 8) answers the newest of that
// species first, at most 9 (what the client's reply holds), each entry
// 240 bytes (the 224 and 16 zero bytes) after a 4-byte count and 20 bytes
// of head. An upload answers 8 zero bytes.
#include "zul/types.h"

#include <string>
#include <vector>

bool PhotoStoreOption(const std::string &option, const char *value);
bool PhotoStoreActive(unsigned code);
std::vector<u8> PhotoStoreAnswer(unsigned code, const u8 *body, size_t length);
