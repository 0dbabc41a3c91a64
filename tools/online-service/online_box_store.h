#pragma once
// The data server's storage boxes (codes 21000, 21001) and rankings
// (22000, 22001), kept in memory for the service's life.
//   --gds-boxes FILE     seeds the boxes: 540-byte records (owner profile,
//       412-byte box snapshot), oldest first, kept as they are (so a seed
//       may hold what no game sends).
//   --gds-ranking K:LOOK:MONTH:SPECIES:VALUE  adds VALUE to kind K's sums
//       of that trainer look, birth month and species (repeatable; kept as
//       given, out-of-range numbers too).
//   --gds-ranking-kinds A,B,C  the three kinds 22000 names (1, 26, 81 by
//       default; 0 makes an empty reply).
//   --gds-boxes-store 1  the store without seeds (the options above imply it).
// Rules: a box is kept under its snapshot's category byte (375); 21001
// answers the newest 20 of the asked category. 22001 adds the submitted
// values to the submitter's look, month and favourite species of each kind
// and answers, per kind, the sums (values part: every look 0-15 and month
// 1-12 and the 20 largest species, largest first, lower numbers first among
// equals) and the same orders without values (positions part).
#include "zul/types.h"

#include <string>
#include <vector>

bool BoxStoreOption(const std::string &option, const char *value);
bool BoxStoreActive(unsigned code);
std::vector<u8> BoxStoreAnswer(unsigned code, const u8 *body, size_t length, unsigned *result);
