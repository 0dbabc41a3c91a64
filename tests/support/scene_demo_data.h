#pragma once
// The small scene demos' data: the certificate's archive 132 (a blue
// backdrop, a gold frame around the page, both variants) with bank 1's
// texts ("TO " + the player's name, "FOR BRAVERY", "FOR KINDNESS",
// "SIGNED"), and the television clip's archives 136 (a grey set with a
// light screen; an overlay of white stripes) and 193 (a brown room); the
// title demo's archive 48 (the door building as model 16, its door shown
// every other frame by animation 18 and hidden by animation 17 on its
// first 20 frames).
#include "support/message_bank_builder.h"
#include "zul/types.h"

#include <map>
#include <vector>

namespace test {

// Bank 1 as the certificate prints it.
std::vector<u8> CertificateBank();
// Archive 132; with texts, the message archive with bank 1 too (the
// archive's other banks are given in `banks`).
void WriteCertificateData(bool texts = true, std::map<u32, std::vector<u8>> banks = {});
void WriteTvClipData();
void WriteTitleDemoData();

} // namespace test
