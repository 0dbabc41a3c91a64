#pragma once
// Register images of the 3D engine. The library writes the settings and
// reads the results; the renderer reads the fog settings and writes the
// box-test bit of gxstat and the matrix read-backs. The 3D display control
// disp3dcnt lives with the 2D registers (reg/reg_display.h).
#include "zul/types.h"

struct GeometryRegisterImage {
    u32 gxstat;
    u16 alpha_test_ref;
    u16 edge_color[8];
    u32 clear_color;       // bits 0-14 colour, 15 fog, 16-20 alpha, 24-29 polygon id
    u16 clear_depth;
    u16 clrimage_offset;
    u32 fog_color;         // bits 0-14 colour, 16-20 alpha
    u16 fog_offset;
    u8 fog_table[32];      // densities 0-127
    u16 toon_table[32];
    u16 disp_1dot_depth;
    s32 pos_result[4];
    s16 vec_result[3];
    s32 clipmtx_result[16];  // 20.12, rows
    s32 vecmtx_result[9];    // 3x3 part of the vector matrix, rows
    // Command ports: writing them does nothing beyond the store.
    u32 gxfifo;
    u32 end_vtxs;
    u32 shininess;
};

extern GeometryRegisterImage GeometryRegisters;

// gxstat
constexpr u32 GXSTAT_TEST_BUSY = 1u << 0;
constexpr u32 GXSTAT_BOX_TEST_VISIBLE = 1u << 1;
constexpr u32 GXSTAT_POSITION_LEVEL_SHIFT = 8;
constexpr u32 GXSTAT_POSITION_LEVEL_MASK = 0x1Fu << GXSTAT_POSITION_LEVEL_SHIFT;
constexpr u32 GXSTAT_PROJECTION_LEVEL = 1u << 13;
constexpr u32 GXSTAT_STACK_BUSY = 1u << 14;
constexpr u32 GXSTAT_STACK_ERROR_ACK = 1u << 15;
constexpr u32 GXSTAT_GEOMETRY_BUSY = 1u << 27;
constexpr u32 GXSTAT_FIFO_IRQ_SHIFT = 30;

// disp3dcnt bits of the 3D engine
constexpr u16 DISP3DCNT_SHADING = 1u << 1;
constexpr u16 DISP3DCNT_ALPHA_TEST = 1u << 2;
constexpr u16 DISP3DCNT_ALPHA_BLEND = 1u << 3;
constexpr u16 DISP3DCNT_ANTI_ALIAS = 1u << 4;
constexpr u16 DISP3DCNT_EDGE_MARKING = 1u << 5;
constexpr u16 DISP3DCNT_FOG_ALPHA_ONLY = 1u << 6;
constexpr u16 DISP3DCNT_FOG_ON = 1u << 7;
constexpr u16 DISP3DCNT_FOG_SHIFT_SHIFT = 8;
constexpr u16 DISP3DCNT_FOG_SHIFT_MASK = 0xFu << DISP3DCNT_FOG_SHIFT_SHIFT;
