#pragma once
// A synthetic effect archive (107) in its member layout: textures 0-14,
// models 15-159 (17-19 the shadow blobs, 20 the reflection), animations
// 160-169 and 182-199 (frame count 8), texture-animation tables 170-181.
// The shadow blobs are flat black squares 2.0 above the ground; the
// reflection is the figure of archive 81 lying on the ground south of its
// object, head away from it.
#include "zul/types.h"

#include <vector>

namespace test {

inline constexpr u32 kFieldEffectMembers = 200;

std::vector<std::vector<u8>> FieldEffectArchiveMembers();
// A shadow blob 2 x halfSize units square.
std::vector<u8> ShadowBlobModel(s32 halfSize);
// A flat square 2 x halfSize units wide of one colour (15-bit), lift (20.12)
// above its origin.
std::vector<u8> ColouredSquareModel(s32 halfSize, s32 lift, u16 colour);
std::vector<u8> ReflectionFigureModel();
// A material-colour animation of that many frames.
std::vector<u8> EffectAnimation(u16 frames);
void WriteFieldEffectArchive(const std::vector<std::vector<u8>> &members);

} // namespace test
