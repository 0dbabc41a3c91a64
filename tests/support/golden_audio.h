#pragma once
// Audio tests against a golden: 16-bit stereo samples kept as a WAV file
// (to listen to), compared within a tolerance. Set ZUL_UPDATE_GOLDENS=1 to
// write the golden from the current samples instead.
#include "zul/types.h"

#include <string>
#include <vector>

namespace test {

bool WriteWav(const std::string &path, const std::vector<s16> &stereo, u32 rate);
// False when the file is no 16-bit stereo WAV of this layout.
bool ReadWav(const std::string &path, std::vector<s16> *stereo, u32 *rate);

// 0 when every sample lies within the tolerance of the golden's, 1 when
// one does not or the lengths or rates differ (the samples are written to
// the test temporary folder), 2 when the golden cannot be read, 3 when an
// update could not be written. Reasons are printed.
int CompareWithGoldenAudio(const std::vector<s16> &stereo, u32 rate, const std::string &golden, s32 tolerance);

} // namespace test
