#pragma once
// The emulated division and square-root units. One of each exists per
// process; every start computes at once, so the waits never spin and a read
// after a start sees that start's result unless another start came between.
#include "zul/types.h"

enum DivUnitMode : u16 {
    DIV_UNIT_MODE_32 = 0,
    DIV_UNIT_MODE_64_BY_32 = 1,
    DIV_UNIT_MODE_64 = 2,
};

struct DivUnit {
    u16 control;  // bits 0-1 the mode of the last start; bit 15 busy, never set
    s64 numerator;
    s64 denominator;
    s64 quotient;
    s64 remainder;
};

struct SqrtUnit {
    u16 control;  // bit 0 set for a 64-bit operand
    u32 result;
    u64 operand;
};

const DivUnit &DivUnit_Get();
const SqrtUnit &SqrtUnit_Get();

// A zero denominator leaves quotient and remainder as the last division
// left them; the operands are still written.
void DivUnit_Start32(u32 numerator, u32 denominator);
void DivUnit_Start64By32(s64 numerator, s32 denominator);
void DivUnit_Start64(s64 numerator, s64 denominator);
// Operand-only starts: the same results, control unchanged.
void DivUnit_SetOperands32(u32 numerator, u32 denominator);
void DivUnit_SetOperands64By32(s64 numerator, s32 denominator);
void DivUnit_Wait();
s64 DivUnit_GetQuotient64();
s32 DivUnit_GetQuotient32();
s64 DivUnit_GetRemainder64();
s32 DivUnit_GetRemainder32();

void SqrtUnit_Start32(u32 operand);
void SqrtUnit_Start64(u64 operand);
void SqrtUnit_SetOperand64(u64 operand);
void SqrtUnit_StoreOperand(u64 operand);
void SqrtUnit_Wait();
u32 SqrtUnit_GetResult();

// The largest integer whose square does not exceed the operand.
u32 SqrtUnit_IntegerRoot(u64 operand);
