#pragma once
// A fresh 3D geometry engine over fresh display hardware, and the ways
// posters feed it: typed records, raw-opcode records and packed lists.
// Header-only so that a test program links it with the renderer it uses.
#include "reg/reg_geometry.h"
#include "sim/g3/sim_geometry_engine.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"
#include "support/geometry_list_builder.h"

#include <initializer_list>

namespace test {

inline SIM::G3::GeometryEngine &ResetGeometry()
{
    ResetDisplayHardware();
    GeometryRegisters = GeometryRegisterImage {};
    SIM_SetTextureImageBanks(0);
    SIM_SetTexturePaletteBanks(0);
    SIM_CreateRenderer();
    return *SIM_GetGeometryEngine();
}

// A typed record with 32-bit parameter words from offset 8.
inline GeometryCommand TypedCommand(u32 type, std::initializer_list<u32> words = {})
{
    GeometryCommand record {};
    record.type = type;
    u32 offset = GEOMETRY_PARAMS_OFFSET;
    for (u32 word : words) {
        GeometryCommand_Write32(&record, offset, word);
        offset += 4;
    }
    return record;
}

inline void Post(u32 type, std::initializer_list<u32> words = {})
{
    GeometryCommand record = TypedCommand(type, words);
    SIM_SubmitGeometryCommand(&record);
}

inline void Post(u32 type, const u32 *words, u32 count)
{
    GeometryCommand record {};
    record.type = type;
    for (u32 i = 0; i < count; ++i) {
        GeometryCommand_Write32(&record, GEOMETRY_PARAMS_OFFSET + 4 * i, words[i]);
    }
    SIM_SubmitGeometryCommand(&record);
}

inline void PostRaw(u32 opcode, std::initializer_list<u64> slots)
{
    GeometryCommand record {};
    record.type = GEOMETRY_OPCODE_RAW;
    GeometryCommand_Write32(&record, GEOMETRY_PARAMS_OFFSET, opcode);
    u32 slot = 0;
    for (u64 value : slots) {
        GeometryCommand_WriteSlot(&record, slot++, value);
    }
    SIM_SubmitGeometryCommand(&record);
}

inline void PostList(const GeometryListBuilder &list)
{
    GeometryCommand record {};
    GeometryCommand_SetList(&record, list.MallocCopy(), list.size());
    SIM_SubmitGeometryCommand(&record);
}

// A 4.12 vertex, one unit being 4096.
inline void PostVertex(s16 x, s16 y, s16 z)
{
    Post(GEOMETRY_VTX_16, { static_cast<u16>(x) | static_cast<u32>(static_cast<u16>(y)) << 16, static_cast<u16>(z) });
}

} // namespace test
