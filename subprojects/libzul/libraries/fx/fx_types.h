#pragma once
// Fixed-point vector and matrix records. Scalars are 20.12 in s32 (4096 is
// 1.0) unless a comment says otherwise; matrices are row-major and vectors
// are rows multiplied on the left, so a * b applies a first, then b.
#include "zul/types.h"

constexpr s32 FX_ONE = 4096;

struct FixedVec2 {
    s32 x, y;
};

struct FixedVec3 {
    s32 x, y, z;
};

// 4.12 components.
struct FixedVec3Short {
    s16 x, y, z;
};

struct FixedMtx22 {
    s32 m[2][2];
};

struct FixedMtx33 {
    s32 m[3][3];
};

// Rows 0-2 are the 3x3 part, row 3 the translation.
struct FixedMtx43 {
    s32 m[4][3];
};

struct FixedMtx44 {
    s32 m[4][4];
};
