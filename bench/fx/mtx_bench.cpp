/*
 * Times fixed-point matrix products in three sizes and a matrix-vector product. Operands are built
 * once, before the timed loop, from rotations about different axes. Each loop writes its result
 * over one of its own inputs, so every pass depends on the one before, and DoNotOptimize keeps the
 * result alive.
 */
#include <benchmark/benchmark.h>

#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"

namespace {

// Rotation matrices with full-range elements, so that no product is trivial.
template <typename M, void (*RotX)(M *, s32, s32), void (*RotY)(M *, s32, s32)>
void MakeOperands(M &a, M &b)
{
    RotX(&a, FX_SinAngle(0x1234), FX_CosAngle(0x1234));
    RotY(&b, FX_SinAngle(0x2345), FX_CosAngle(0x2345));
}

void BM_Mtx33Concat(benchmark::State &state)
{
    FixedMtx33 a, b;
    MakeOperands<FixedMtx33, FX_Mtx33RotX, FX_Mtx33RotY>(a, b);
    for (auto _ : state) {
        FX_Mtx33Concat(&a, &b, &a);
        benchmark::DoNotOptimize(a);
    }
}

void BM_Mtx43Concat(benchmark::State &state)
{
    FixedMtx43 a, b;
    // Identity first, so the elements outside the rotation hold defined values whatever the
    // rotation call writes.
    FX_Mtx43Identity(&a);
    FX_Mtx43Identity(&b);
    MakeOperands<FixedMtx43, FX_Mtx43RotX, FX_Mtx43RotY>(a, b);
    b.m[3][0] = 4096 * 3;
    for (auto _ : state) {
        FX_Mtx43Concat(&a, &b, &a);
        benchmark::DoNotOptimize(a);
    }
}

void BM_Mtx44Concat(benchmark::State &state)
{
    FixedMtx44 a, b;
    MakeOperands<FixedMtx44, FX_Mtx44RotX, FX_Mtx44RotY>(a, b);
    for (auto _ : state) {
        FX_Mtx44Concat(&a, &b, &a);
        benchmark::DoNotOptimize(a);
    }
}

void BM_Mtx43MulVec(benchmark::State &state)
{
    FixedMtx43 m;
    FX_Mtx43Identity(&m);
    FX_Mtx43RotZ(&m, FX_SinAngle(0x1111), FX_CosAngle(0x1111));
    FixedVec3 v = {4096, -8192, 12288};
    for (auto _ : state) {
        // The matrix is a pure rotation, so feeding v back in keeps it near its starting length
        // rather than growing towards overflow.
        FX_Mtx43MulVec(&v, &m, &v);
        benchmark::DoNotOptimize(v);
    }
}

}

BENCHMARK(BM_Mtx33Concat);
BENCHMARK(BM_Mtx43Concat);
BENCHMARK(BM_Mtx44Concat);
BENCHMARK(BM_Mtx43MulVec);
