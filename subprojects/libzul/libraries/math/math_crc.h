#pragma once
// Table-driven CRC-8, CRC-16 and CRC-32 in both bit orders. Tables are the
// caller's, 256 entries, built from a polynomial; a table built for one bit
// order must be used with the updates of that order. Contexts hold the
// running value.
#include "zul/types.h"

constexpr u32 CRC_TABLE_SIZE = 256;

void Crc8_BuildTable(u8 *table, u8 polynomial);             // MSB first
void Crc8_BuildTableReflected(u8 *table, u8 polynomial);    // LSB first
void Crc16_BuildTable(u16 *table, u16 polynomial);          // MSB first
void Crc16_BuildTableReflected(u16 *table, u16 polynomial); // LSB first
void Crc32_BuildTable(u32 *table, u32 polynomial);          // MSB first
void Crc32_BuildTableReflected(u32 *table, u32 polynomial); // LSB first

// CRC-8: v = table[v ^ b], initial 0, no final step.
void Crc8i_Update(const u8 *table, u8 *context, const void *data, u32 length);
void Crc8_Init(u8 *context);
void Crc8_Update(u8 *context, const void *data, u32 length, const u8 *table);
u8 Crc8_Finish(const u8 *context);
u8 Crc8_Calc(const u8 *table, const void *data, u32 length);

// CRC-16 MSB first: initial 0xFFFF, no final step. With the 0x1021 table
// this is CRC-16/CCITT-FALSE.
void Crc16i_Update(const u16 *table, u16 *context, const void *data, u32 length);
void Crc16_Init(u16 *context);
void Crc16_Update(u16 *context, const void *data, u32 length, const u16 *table);
u16 Crc16_Finish(const u16 *context);
u16 Crc16_Calc(const u16 *table, const void *data, u32 length);

// CRC-16 LSB first: initial 0, no final step. With 0xA001: CRC-16/ARC.
void Crc16i_UpdateReflected(const u16 *table, u16 *context, const void *data, u32 length);
void Crc16_InitReflected(u16 *context);
void Crc16_UpdateReflected(u16 *context, const void *data, u32 length, const u16 *table);
u16 Crc16_FinishReflected(const u16 *context);
u16 Crc16_CalcReflected(const u16 *table, const void *data, u32 length);

// CRC-32 LSB first: initial 0xFFFFFFFF, inverted at the end. With
// 0xEDB88320: CRC-32/ISO-HDLC.
void Crc32i_Update(const u32 *table, u32 *context, const void *data, u32 length);
void Crc32_Init(u32 *context);
void Crc32_Update(u32 *context, const void *data, u32 length, const u32 *table);
u32 Crc32_Finish(const u32 *context);
u32 Crc32_Calc(const u32 *table, const void *data, u32 length);

// CRC-32 MSB first: initial 0, inverted at the end.
void Crc32i_UpdateMsbFirst(const u32 *table, u32 *context, const void *data, u32 length);
void Crc32_InitMsbFirst(u32 *context);
void Crc32_UpdateMsbFirst(u32 *context, const void *data, u32 length, const u32 *table);
u32 Crc32_FinishMsbFirst(const u32 *context);
u32 Crc32_CalcMsbFirst(const u32 *table, const void *data, u32 length);
