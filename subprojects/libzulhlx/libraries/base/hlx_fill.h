#pragma once
// Thin memory fill and copy helpers of the online library over the
// platform's, and the bit count of a subnet mask.
//
// Sources: hlx_fill.cpp.
#include "zul/types.h"

void HLXi_Fill32(void *area, u32 value, u32 size);
void HLXi_Zero32(void *area, u32 size);
void HLXi_Fill16(void *area, u16 value, u32 size);
void HLXi_Fill16b(void *area, u16 value, u32 size);
void HLXi_Zero16(void *area, u32 size);
void HLXi_Zero16b(void *area, u32 size);
void HLXi_Copy16(const void *source, void *destination, u32 size);
void HLXi_Zero8(void *area, u32 size);
// The set bits of 4 bytes: a mask's prefix length.
u32 HLXi_CountMaskBits(const u8 *mask);
