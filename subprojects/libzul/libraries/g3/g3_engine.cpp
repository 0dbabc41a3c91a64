/*
 * Keeps the 3D engine's settings in the shared geometry and display register images, and posts the
 * commands that reset its matrices and polygon state. GX_Init3dEngine sets up both images from
 * scratch, while GX_Reset3dEngine redoes only the stacks and the default polygon and texture
 * state, leaving fog, tables and clear values alone. The read-backs copy results out of the same
 * image and leave the caller's storage untouched while a busy bit is set.
 */
#include "g3/g3_engine.h"

#include "g3/g3_commands.h"
#include "reg/reg_display.h"
#include "reg/reg_geometry.h"

#include <cstring>

namespace {

GeometryRegisterImage &R()
{
    return GeometryRegisters;
}

u16 &Disp3dcnt()
{
    return DisplayRegisters.disp3dcnt;
}

// Every write of a display switch also clears the acknowledge bits 12-13.
void SetSwitch(u16 bit, bool on)
{
    // On the hardware a 1 written to these bits acknowledges a status flag, so writing back the
    // value just read could acknowledge one by accident.
    u16 value = static_cast<u16>(Disp3dcnt() & ~DISP3DCNT_BITS_12_13);
    Disp3dcnt() = static_cast<u16>(on ? value | bit : value & ~bit);
}

void PostDefaultState()
{
    // Culling 2 and alpha 31 pack to 0x1F0080: front faces only, opaque, no lights.
    GX_PolygonAttr(0, 0, 2, 0, 31, 0);
    GX_TexImageParam(0, 0, 0, 0, 0, 0, 0, 0);
    GX_PostRawCommand(0x2B, 0);
}

// Nothing keeps the stack levels of gxstat up to date, so the reads give
// the levels the library last cleared: 0.
void ResetStacks(bool keepProjection)
{
    R().gxstat |= GXSTAT_STACK_ERROR_ACK;
    s32 positionLevel = static_cast<s32>((R().gxstat & GXSTAT_POSITION_LEVEL_MASK) >> GXSTAT_POSITION_LEVEL_SHIFT);
    s32 projectionLevel = (R().gxstat & GXSTAT_PROJECTION_LEVEL) != 0 ? 1 : 0;
    GX_SetMatrixMode(3);
    GX_Identity();
    GX_SetMatrixMode(0);
    // A pop replaces the current matrix with a saved one, so the identity has to come after it.
    if (projectionLevel != 0) {
        GX_PopMatrix(projectionLevel);
    }
    if (!keepProjection) {
        GX_Identity();
    }
    // Mode 2 makes the identity reach the position and vector matrices together, and it is the
    // mode left selected on return.
    GX_SetMatrixMode(2);
    GX_PopMatrix(positionLevel);
    GX_Identity();
}

} // namespace

// The handheld waits here while the geometry engine is busy; the host's
// engine finishes every command before the poster returns, so there is
// never anything to wait for.
void GX_Init3dEngine()
{
    R().end_vtxs = 0;
    Disp3dcnt() = 0;
    R().gxstat = 0;
    GX_SetBg0Offset(0);
    Disp3dcnt() |= DISP3DCNT_BITS_12_13;
    GX_SetShading(0);
    GX_SetAntiAlias(1);
    SetSwitch(DISP3DCNT_ALPHA_TEST, false);
    R().gxstat |= GXSTAT_STACK_ERROR_ACK;
    // The two-bit field is cleared before 2 goes in, since ORing 2 over an old 1 would give 3.
    R().gxstat = (R().gxstat & ~(3u << GXSTAT_FIFO_IRQ_SHIFT)) | 2u << GXSTAT_FIFO_IRQ_SHIFT;
    // Has to follow the clearing of gxstat above, because the stack levels to pop are read from
    // it.
    GX_ResetMatrixStacks();
    R().clear_color = 0;
    R().clear_depth = 0x7FFF;
    R().clrimage_offset = 0;
    R().fog_color = 0;
    R().fog_offset = 0;
    DisplayRegisters.main.bgcnt[0] &= static_cast<u16>(~BGCNT_PRIORITY_MASK);
    std::memset(R().edge_color, 0, sizeof R().edge_color);
    std::memset(R().fog_table, 0, sizeof R().fog_table);
    std::memset(R().toon_table, 0, sizeof R().toon_table);
    R().shininess = 0;  // the 32 writes of a zero table leave this
    PostDefaultState();
}

void GX_Reset3dEngine()
{
    R().gxstat |= GXSTAT_STACK_ERROR_ACK;
    Disp3dcnt() |= DISP3DCNT_BITS_12_13;
    ResetStacks(true);
    PostDefaultState();
}

void GX_ResetMatrixStacks()
{
    ResetStacks(false);
}

void GX_SetFog(u32 on, u32 alphaOnly, u32 shift, u32 offset)
{
    if (on != 0) {
        R().fog_offset = static_cast<u16>(offset);
        // The mask clears bits 6 and 8-13. With alphaOnly 1 and shift 3 the new bits are 0x3C0.
        // shift must stay within 0-15 to keep out of the acknowledge bits.
        Disp3dcnt() = static_cast<u16>((Disp3dcnt() & 0xC0BF) | alphaOnly << 6 | shift << 8 | 0x80);
    } else {
        // Clears only the fog switch and the acknowledge bits; shift, alpha mode and offset keep
        // their values.
        Disp3dcnt() &= 0xCF7F;
    }
}

void GX_SetFogTable(const void *table)
{
    // The length comes from the register image, so table must supply that many bytes.
    std::memcpy(R().fog_table, table, sizeof R().fog_table);
}

void GX_SetEdgeColorTable(const void *table)
{
    std::memcpy(R().edge_color, table, sizeof R().edge_color);
}

void GX_SetClearColor(u16 colour, u32 alpha, u16 depth, u32 polygonId, u32 fog)
{
    // With colour 0, alpha 31, polygonId 63 and fog on, this gives 0x3F1F8000. colour must have
    // bit 15 clear, since that is the fog flag.
    R().clear_color = colour | alpha << 16 | polygonId << 24 | (fog != 0 ? 0x8000u : 0);
    R().clear_depth = depth;
}

void GX_SetShading(u32 mode)
{
    SetSwitch(DISP3DCNT_SHADING, mode != 0);
}

void GX_SetAlphaTest(u32 on, u16 reference)
{
    SetSwitch(DISP3DCNT_ALPHA_TEST, on != 0);
    R().alpha_test_ref = reference;
}

void GX_SetAlphaBlend(u32 on)
{
    SetSwitch(DISP3DCNT_ALPHA_BLEND, on != 0);
}

void GX_SetAntiAlias(u32 on)
{
    SetSwitch(DISP3DCNT_ANTI_ALIAS, on != 0);
}

void GX_SetEdgeMarking(u32 on)
{
    SetSwitch(DISP3DCNT_EDGE_MARKING, on != 0);
}

void GX_SetBg0Offset(u32 value)
{
    DisplayRegisters.main.bgofs[0].ofs = value;
}

s32 GX_GetClipMatrix(FixedMtx44 *out)
{
    if ((R().gxstat & GXSTAT_GEOMETRY_BUSY) != 0) {
        return -1;
    }
    std::memcpy(out->m, R().clipmtx_result, sizeof R().clipmtx_result);
    return 0;
}

s32 GX_GetVectorMatrix(FixedMtx33 *out)
{
    if ((R().gxstat & GXSTAT_GEOMETRY_BUSY) != 0) {
        return -1;
    }
    std::memcpy(out->m, R().vecmtx_result, sizeof R().vecmtx_result);
    return 0;
}

s32 GX_GetBoxTestResult(s32 *out)
{
    if ((R().gxstat & GXSTAT_TEST_BUSY) != 0) {
        return -1;
    }
    *out = static_cast<s32>(R().gxstat & GXSTAT_BOX_TEST_VISIBLE);
    return 0;
}

s32 GX_GetPositionTestResult(FixedVec3 *vector, s32 *w)
{
    if ((R().gxstat & GXSTAT_TEST_BUSY) != 0) {
        return -1;
    }
    *vector = { R().pos_result[0], R().pos_result[1], R().pos_result[2] };
    *w = R().pos_result[3];
    return 0;
}

u32 GX_IsGeometryBusy()
{
    // Returns the masked bit itself, so test it for nonzero, not for 1.
    return R().gxstat & GXSTAT_GEOMETRY_BUSY;
}
