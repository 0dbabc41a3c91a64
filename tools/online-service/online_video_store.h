#pragma once
// The data server's battle videos (codes 23000-23003), kept in memory for
// the service's life. Each video is a 7,504-byte received-form record
// (owner profile 0, header 128, 4 zero bytes 228, scrambled body 232, body
// check value 7,500) with a 12-digit id and a report count.
//   --gds-videos FILE   seeds the store: records of {id u64, reports u32,
//       record} little-endian, oldest first (support/recorder_station_data
//       writes them).
//   --gds-store 1       the store without seeds (the options above imply it).
//   --gds-hostile 1     the video replies turn hostile: list counts beyond
//       the entries sent, names without an end, species 494 and above,
//       modes above 32, downloads whose records fail their checks, and the
//       report answered with another code's frame.
// Rules: an upload (7,500 bytes from the owner's profile on: profile,
// header, body, body check value) is kept in the received form and gets
// the next free id from 100,000,000,001, a shorter one result type 2; list form 1
// gives the 30 newest, form 2 the 30 most reported (newer first among
// equals), form 0 the conditions search, newest first: species 0xFFFF
// any, else one of the header's twelve; mode 255 any, the groups 250 (modes
// 0-3), 251 (4-7), 252 (8-11), 253 (12-13) and 254 (0-13), else that mode;
// country and region 255 any, else the owner profile's. A report counts
// one; an id the store lacks answers result type 1.
#include "zul/types.h"

#include <string>
#include <vector>

bool VideoStoreOption(const std::string &option, const char *value);
// True when the store answers the code (a video code with the store on).
bool VideoStoreActive(unsigned code);
// The reply body of a video code, its result type in *result; *code the
// code the frame names (another one for a hostile report).
std::vector<u8> VideoStoreAnswer(unsigned code, const u8 *body, size_t length, unsigned *result, unsigned *frameCode);
