#pragma once
// The one record through which game code, the middleware and the graphics
// library reach the 3D renderer: a command type (0-46) and its parameters.
// The layout is a contract between every poster and the interpreter. Also
// the handheld's opcodes, the opcode-to-type table and how many parameter
// bytes each command occupies in a packed command list.
#include "zul/types.h"

#include <cstddef>
#include <cstring>

enum GeometryCommandType : u32 {
    GEOMETRY_NOP = 0,
    GEOMETRY_OPCODE = 1,      // u32 opcode at 8, re-typed, parameters unchanged
    GEOMETRY_OPCODE_RAW = 2,  // u32 opcode at 8, sixteen 64-bit raw slots from 16
    GEOMETRY_MTX_MODE = 5,
    GEOMETRY_MTX_PUSH = 6,
    GEOMETRY_MTX_POP = 7,
    GEOMETRY_MTX_STORE = 8,
    GEOMETRY_MTX_RESTORE = 9,
    GEOMETRY_MTX_IDENTITY = 10,
    GEOMETRY_MTX_SCALE = 11,
    GEOMETRY_MTX_TRANSLATE = 12,
    GEOMETRY_MTX_LOAD_44 = 13,
    GEOMETRY_MTX_LOAD_43 = 14,
    GEOMETRY_MTX_MULT_33 = 15,
    GEOMETRY_MTX_MULT_43 = 16,
    GEOMETRY_MTX_MULT_44 = 17,
    GEOMETRY_COLOR = 18,
    GEOMETRY_NORMAL = 19,
    GEOMETRY_TEXCOORD = 20,
    GEOMETRY_VTX_SEPARATE = 21,
    GEOMETRY_VTX_10 = 22,
    GEOMETRY_VTX_16 = 23,
    GEOMETRY_VTX_XY = 24,
    GEOMETRY_VTX_XZ = 25,
    GEOMETRY_VTX_YZ = 26,
    GEOMETRY_VTX_DIFF = 27,
    GEOMETRY_POLYGON_ATTR = 28,
    GEOMETRY_TEXIMAGE_PARAM = 29,
    GEOMETRY_PLTT_BASE = 30,
    GEOMETRY_LIGHT_VECTOR = 33,
    GEOMETRY_LIGHT_COLOR = 34,
    GEOMETRY_BEGIN = 35,
    GEOMETRY_END = 36,
    GEOMETRY_SWAP_BUFFERS = 37,
    GEOMETRY_VIEWPORT = 38,
    GEOMETRY_BOX_TEST = 39,
    GEOMETRY_POS_TEST = 40,
    GEOMETRY_VEC_TEST = 41,
    GEOMETRY_DIF_AMB = 42,
    GEOMETRY_SPE_EMI = 43,
    GEOMETRY_SHININESS = 44,
    GEOMETRY_OPCODE_FF = 45,
    GEOMETRY_COMMAND_LIST = 46, // malloc'd list pointer at 8, byte length at 272
    GEOMETRY_UNKNOWN = 47,
};

constexpr u32 GEOMETRY_LAST_TYPE = GEOMETRY_COMMAND_LIST;

enum GeometryOpcode : u8 {
    GEOMETRY_OP_NOP = 0x00,
    GEOMETRY_OP_MTX_MODE = 0x10,
    GEOMETRY_OP_MTX_PUSH = 0x11,
    GEOMETRY_OP_MTX_POP = 0x12,
    GEOMETRY_OP_MTX_STORE = 0x13,
    GEOMETRY_OP_MTX_RESTORE = 0x14,
    GEOMETRY_OP_MTX_IDENTITY = 0x15,
    GEOMETRY_OP_MTX_LOAD_44 = 0x16,
    GEOMETRY_OP_MTX_LOAD_43 = 0x17,
    GEOMETRY_OP_MTX_MULT_44 = 0x18,
    GEOMETRY_OP_MTX_MULT_43 = 0x19,
    GEOMETRY_OP_MTX_MULT_33 = 0x1A,
    GEOMETRY_OP_MTX_SCALE = 0x1B,
    GEOMETRY_OP_MTX_TRANSLATE = 0x1C,
    GEOMETRY_OP_COLOR = 0x20,
    GEOMETRY_OP_NORMAL = 0x21,
    GEOMETRY_OP_TEXCOORD = 0x22,
    GEOMETRY_OP_VTX_16 = 0x23,
    GEOMETRY_OP_VTX_10 = 0x24,
    GEOMETRY_OP_VTX_XY = 0x25,
    GEOMETRY_OP_VTX_XZ = 0x26,
    GEOMETRY_OP_VTX_YZ = 0x27,
    GEOMETRY_OP_VTX_DIFF = 0x28,
    GEOMETRY_OP_POLYGON_ATTR = 0x29,
    GEOMETRY_OP_TEXIMAGE_PARAM = 0x2A,
    GEOMETRY_OP_PLTT_BASE = 0x2B,
    GEOMETRY_OP_DIF_AMB = 0x30,
    GEOMETRY_OP_SPE_EMI = 0x31,
    GEOMETRY_OP_LIGHT_VECTOR = 0x32,
    GEOMETRY_OP_LIGHT_COLOR = 0x33,
    GEOMETRY_OP_SHININESS = 0x34,
    GEOMETRY_OP_BEGIN = 0x40,
    GEOMETRY_OP_END = 0x41,
    GEOMETRY_OP_SWAP_BUFFERS = 0x50,
    GEOMETRY_OP_VIEWPORT = 0x60,
    GEOMETRY_OP_BOX_TEST = 0x70,
    GEOMETRY_OP_POS_TEST = 0x71,
    GEOMETRY_OP_VEC_TEST = 0x72,
    GEOMETRY_OP_FF = 0xFF,
};

constexpr u32 GEOMETRY_COMMAND_SIZE = 280;
constexpr u32 GEOMETRY_PARAMS_OFFSET = 8;
constexpr u32 GEOMETRY_RAW_SLOTS_OFFSET = 16;
constexpr u32 GEOMETRY_RAW_SLOT_COUNT = 16;
constexpr u32 GEOMETRY_LIST_LENGTH_OFFSET = 272;

struct alignas(8) GeometryCommand {
    u32 type;
    u32 reserved;
    u8 params[264];  // record offsets 8-271, laid out by type
    u32 listLength;  // type 46
    u32 reserved2;
};
static_assert(sizeof(GeometryCommand) == GEOMETRY_COMMAND_SIZE);
static_assert(offsetof(GeometryCommand, params) == GEOMETRY_PARAMS_OFFSET);
static_assert(offsetof(GeometryCommand, listLength) == GEOMETRY_LIST_LENGTH_OFFSET);

// Little-endian field access by record offset (8 is the first parameter).
inline u32 GeometryCommand_Read32(const GeometryCommand *c, u32 offset)
{
    u32 v;
    std::memcpy(&v, reinterpret_cast<const u8 *>(c) + offset, 4);
    return v;
}

inline u16 GeometryCommand_Read16(const GeometryCommand *c, u32 offset)
{
    u16 v;
    std::memcpy(&v, reinterpret_cast<const u8 *>(c) + offset, 2);
    return v;
}

inline u8 GeometryCommand_Read8(const GeometryCommand *c, u32 offset)
{
    return reinterpret_cast<const u8 *>(c)[offset];
}

inline void GeometryCommand_Write32(GeometryCommand *c, u32 offset, u32 value)
{
    std::memcpy(reinterpret_cast<u8 *>(c) + offset, &value, 4);
}

inline void GeometryCommand_Write16(GeometryCommand *c, u32 offset, u16 value)
{
    std::memcpy(reinterpret_cast<u8 *>(c) + offset, &value, 2);
}

inline void GeometryCommand_Write8(GeometryCommand *c, u32 offset, u8 value)
{
    reinterpret_cast<u8 *>(c)[offset] = value;
}

inline u64 GeometryCommand_ReadSlot(const GeometryCommand *c, u32 slot)
{
    u64 v;
    std::memcpy(&v, reinterpret_cast<const u8 *>(c) + GEOMETRY_RAW_SLOTS_OFFSET + 8 * slot, 8);
    return v;
}

inline void GeometryCommand_WriteSlot(GeometryCommand *c, u32 slot, u64 value)
{
    std::memcpy(reinterpret_cast<u8 *>(c) + GEOMETRY_RAW_SLOTS_OFFSET + 8 * slot, &value, 8);
}

// Type 46: the list must come from malloc; the interpreter frees it.
inline void GeometryCommand_SetList(GeometryCommand *c, void *list, u32 length)
{
    c->type = GEOMETRY_COMMAND_LIST;
    std::memcpy(c->params, &list, sizeof list);
    c->listLength = length;
}

inline void *GeometryCommand_GetList(const GeometryCommand *c)
{
    void *list;
    std::memcpy(&list, c->params, sizeof list);
    return list;
}

// An opcode above 255 or one the table does not list gives GEOMETRY_UNKNOWN.
u32 SIM_GetGeometryTypeOfOpcode(u32 opcode);

// A command's parameter bytes in a packed list: count values of width bytes.
struct GeometryListSlots {
    u8 count;
    u8 width;
};
GeometryListSlots SIM_GetGeometryListSlots(u32 type);

// Executes one record at once on the calling thread (which holds the GL
// context). The record may be rewritten; the caller frees it afterwards.
void SIM_SubmitGeometryCommand(GeometryCommand *record);

// Sees every record as submitted, before it runs (null: none); tests use
// it to read what a poster sent.
using SimGeometryObserver = void (*)(const GeometryCommand *record, void *argument);
void SIM_SetGeometryObserver(SimGeometryObserver observer, void *argument);
