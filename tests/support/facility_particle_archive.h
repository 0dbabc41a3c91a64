#pragma once
// The complex's particle data, synthetic: archive 157 whose members are
// particle resource files of one-shot point emitters (a textured disc)
// that emit for a number of frames and whose particles live a number of
// frames, so an emitter is live for a known time.
#include "zul/types.h"

#include <vector>

namespace test {

// A file of `emitters` definitions, each emitting for `duration` frames,
// its particles living `lifetime` frames.
std::vector<u8> FacilityParticleMember(u32 emitters, u16 duration, u16 lifetime);
// Archive 157 of the given members.
void WriteFacilityParticleArchive(const std::vector<std::vector<u8>> &members);

} // namespace test
