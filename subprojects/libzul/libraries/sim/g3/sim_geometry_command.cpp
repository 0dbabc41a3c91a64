#include "sim/g3/sim_geometry_command.h"

#include <array>

namespace {

struct OpcodeType {
    u8 opcode;
    u8 type;
};

constexpr OpcodeType kOpcodeTypes[] = {
    { GEOMETRY_OP_NOP, GEOMETRY_NOP },
    { GEOMETRY_OP_MTX_MODE, GEOMETRY_MTX_MODE },
    { GEOMETRY_OP_MTX_PUSH, GEOMETRY_MTX_PUSH },
    { GEOMETRY_OP_MTX_POP, GEOMETRY_MTX_POP },
    { GEOMETRY_OP_MTX_STORE, GEOMETRY_MTX_STORE },
    { GEOMETRY_OP_MTX_RESTORE, GEOMETRY_MTX_RESTORE },
    { GEOMETRY_OP_MTX_IDENTITY, GEOMETRY_MTX_IDENTITY },
    { GEOMETRY_OP_MTX_LOAD_44, GEOMETRY_MTX_LOAD_44 },
    { GEOMETRY_OP_MTX_LOAD_43, GEOMETRY_MTX_LOAD_43 },
    { GEOMETRY_OP_MTX_MULT_44, GEOMETRY_MTX_MULT_44 },
    { GEOMETRY_OP_MTX_MULT_43, GEOMETRY_MTX_MULT_43 },
    { GEOMETRY_OP_MTX_MULT_33, GEOMETRY_MTX_MULT_33 },
    { GEOMETRY_OP_MTX_SCALE, GEOMETRY_MTX_SCALE },
    { GEOMETRY_OP_MTX_TRANSLATE, GEOMETRY_MTX_TRANSLATE },
    { GEOMETRY_OP_COLOR, GEOMETRY_COLOR },
    { GEOMETRY_OP_NORMAL, GEOMETRY_NORMAL },
    { GEOMETRY_OP_TEXCOORD, GEOMETRY_TEXCOORD },
    { GEOMETRY_OP_VTX_16, GEOMETRY_VTX_16 },
    { GEOMETRY_OP_VTX_10, GEOMETRY_VTX_10 },
    { GEOMETRY_OP_VTX_XY, GEOMETRY_VTX_XY },
    { GEOMETRY_OP_VTX_XZ, GEOMETRY_VTX_XZ },
    { GEOMETRY_OP_VTX_YZ, GEOMETRY_VTX_YZ },
    { GEOMETRY_OP_VTX_DIFF, GEOMETRY_VTX_DIFF },
    { GEOMETRY_OP_POLYGON_ATTR, GEOMETRY_POLYGON_ATTR },
    { GEOMETRY_OP_TEXIMAGE_PARAM, GEOMETRY_TEXIMAGE_PARAM },
    { GEOMETRY_OP_PLTT_BASE, GEOMETRY_PLTT_BASE },
    { GEOMETRY_OP_DIF_AMB, GEOMETRY_DIF_AMB },
    { GEOMETRY_OP_SPE_EMI, GEOMETRY_SPE_EMI },
    { GEOMETRY_OP_LIGHT_VECTOR, GEOMETRY_LIGHT_VECTOR },
    { GEOMETRY_OP_LIGHT_COLOR, GEOMETRY_LIGHT_COLOR },
    { GEOMETRY_OP_SHININESS, GEOMETRY_SHININESS },
    { GEOMETRY_OP_BEGIN, GEOMETRY_BEGIN },
    { GEOMETRY_OP_END, GEOMETRY_END },
    { GEOMETRY_OP_SWAP_BUFFERS, GEOMETRY_SWAP_BUFFERS },
    { GEOMETRY_OP_VIEWPORT, GEOMETRY_VIEWPORT },
    { GEOMETRY_OP_BOX_TEST, GEOMETRY_BOX_TEST },
    { GEOMETRY_OP_POS_TEST, GEOMETRY_POS_TEST },
    { GEOMETRY_OP_VEC_TEST, GEOMETRY_VEC_TEST },
    { GEOMETRY_OP_FF, GEOMETRY_OPCODE_FF },
};

constexpr std::array<u8, 256> BuildOpcodeTable()
{
    std::array<u8, 256> table {};
    for (u8 &type : table) {
        type = GEOMETRY_UNKNOWN;
    }
    for (const OpcodeType &entry : kOpcodeTypes) {
        table[entry.opcode] = entry.type;
    }
    return table;
}

constexpr std::array<u8, 256> kOpcodeTable = BuildOpcodeTable();

// Position test, vector test and shininess carry their handheld parameter
// words (2, 1 and 32) so that a list holding them stays in step; they are
// read and dropped.
constexpr GeometryListSlots kListSlots[GEOMETRY_UNKNOWN + 1] = {
    { 0, 0 },  // 0 no operation
    { 0, 0 },  // 1
    { 0, 0 },  // 2
    { 0, 0 },  // 3
    { 0, 0 },  // 4
    { 1, 4 },  // 5 matrix mode
    { 0, 0 },  // 6 push
    { 4, 1 },  // 7 pop
    { 1, 4 },  // 8 store
    { 1, 4 },  // 9 restore
    { 0, 0 },  // 10 identity
    { 3, 4 },  // 11 scale
    { 3, 4 },  // 12 translate
    { 16, 4 }, // 13 load 4x4
    { 12, 4 }, // 14 load 4x3
    { 9, 4 },  // 15 multiply 3x3
    { 12, 4 }, // 16 multiply 4x3
    { 16, 4 }, // 17 multiply 4x4
    { 1, 4 },  // 18 colour
    { 1, 4 },  // 19 normal
    { 1, 4 },  // 20 texture coordinate
    { 4, 2 },  // 21 vertex, separate form
    { 1, 4 },  // 22 vertex-10
    { 4, 2 },  // 23 vertex
    { 2, 2 },  // 24 vertex x-y
    { 2, 2 },  // 25 vertex x-z
    { 2, 2 },  // 26 vertex y-z
    { 1, 4 },  // 27 vertex difference
    { 1, 4 },  // 28 polygon attributes
    { 1, 4 },  // 29 texture image
    { 1, 4 },  // 30 palette base
    { 0, 0 },  // 31
    { 0, 0 },  // 32
    { 1, 4 },  // 33 light vector
    { 1, 4 },  // 34 light colour
    { 1, 4 },  // 35 begin
    { 0, 0 },  // 36 end
    { 1, 4 },  // 37 swap buffers
    { 1, 4 },  // 38 viewport
    { 6, 2 },  // 39 box test
    { 2, 4 },  // 40 position test
    { 1, 4 },  // 41 vector test
    { 1, 4 },  // 42 diffuse and ambient
    { 1, 4 },  // 43 specular and emission
    { 32, 4 }, // 44 shininess table
    { 0, 0 },  // 45 opcode 0xFF
    { 0, 0 },  // 46
    { 0, 0 },  // 47 unknown
};

} // namespace

u32 SIM_GetGeometryTypeOfOpcode(u32 opcode)
{
    return opcode > 0xFF ? static_cast<u32>(GEOMETRY_UNKNOWN) : kOpcodeTable[opcode];
}

GeometryListSlots SIM_GetGeometryListSlots(u32 type)
{
    return type > GEOMETRY_UNKNOWN ? GeometryListSlots { 0, 0 } : kListSlots[type];
}
