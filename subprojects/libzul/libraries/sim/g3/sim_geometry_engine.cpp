/*
 * Runs 3D geometry commands against one shared engine object. A submitted record goes to the
 * observer, if one is set, and then to a loop that turns opcodes and short vertex forms into
 * directly handled types and calls the handler from a table indexed by type. A packed command list
 * is itself such a record: its handler unpacks each command into a temporary record, converts the
 * parameters and sends it through the same loop. Handlers change the shared engine in place, so
 * the order of submission matters.
 */
#include "sim/g3/sim_geometry_engine.h"

#include "sim/g3/sim_gl_renderer.h"
#include "sim/g3/sim_geometry_handlers.h"

#include <cstdlib>

using namespace SIM::G3;

namespace {

GeometryEngine sEngine;

void HandleCommandList(GeometryEngine &engine, GeometryCommand &command);

// The position in the table is the command type, so an entry must stay at its number. A null entry
// means that the command is accepted and dropped.
constexpr CommandHandler kHandlers[GEOMETRY_LAST_TYPE + 1] = {
    nullptr,                // 0 no operation
    nullptr,                // 1 re-typed by the dispatcher
    nullptr,                // 2 converted by the dispatcher
    nullptr,                // 3
    nullptr,                // 4
    HandleMatrixMode,       // 5
    HandlePushMatrix,       // 6
    HandlePopMatrix,        // 7
    HandleStoreMatrix,      // 8
    HandleRestoreMatrix,    // 9
    HandleIdentity,         // 10
    HandleScale,            // 11
    HandleTranslate,        // 12
    HandleLoadMatrix44,     // 13
    HandleLoadMatrix43,     // 14
    HandleMultMatrix33,     // 15
    HandleMultMatrix43,     // 16
    HandleMultMatrix44,     // 17
    HandleColor,            // 18
    HandleNormal,           // 19
    HandleTexCoord,         // 20
    nullptr,                // 21 separate vertex form
    nullptr,                // 22 rewritten
    HandleVertex,           // 23
    nullptr,                // 24 rewritten
    nullptr,                // 25 rewritten
    nullptr,                // 26 rewritten
    nullptr,                // 27 rewritten
    HandlePolygonAttr,      // 28
    HandleTexImageParam,    // 29
    HandlePaletteBase,      // 30
    nullptr,                // 31
    nullptr,                // 32
    HandleLightVector,      // 33
    HandleLightColor,       // 34
    HandleBegin,            // 35
    nullptr,                // 36 end
    HandleSwapBuffers,      // 37
    nullptr,                // 38 viewport: the host's
    HandleBoxTest,          // 39
    nullptr,                // 40 position test
    nullptr,                // 41 vector test
    HandleDiffuseAmbient,   // 42
    HandleSpecularEmission, // 43
    nullptr,                // 44 shininess table
    nullptr,                // 45 opcode 0xFF
    HandleCommandList,      // 46
};

// Relies on types 24 to 27 being consecutive. Type 23 lies between 22 and that range and must stay
// out, since it has a handler of its own.
bool IsVertexForm(u32 type)
{
    return type == GEOMETRY_VTX_10 || (type >= GEOMETRY_VTX_XY && type <= GEOMETRY_VTX_DIFF);
}

// Bytes 34 12 with width 2 give 0x1234. Nothing is sign-extended: a negative 16-bit value arrives
// as its bit pattern, which the later cut to u16 keeps. The width may be at most 4.
u32 ReadLittleEndian(const u8 *bytes, u32 width)
{
    u32 value = 0;
    for (u32 i = 0; i < width; ++i) {
        value |= static_cast<u32>(bytes[i]) << (8 * i);
    }
    return value;
}

// The walk never reads past length, whatever the length: an opcode word
// needs four bytes, a command all of its parameter bytes.
void RunCommandList(const u8 *list, u32 length)
{
    u32 position = 0;
    // Position never passes length, so the unsigned difference cannot wrap. Example: for opcode
    // bytes 20 23 00 00, the colour takes bytes 4-7, the vertex bytes 8-15 (x, y, z and an unused
    // fourth value), the two no-operations nothing, and the next opcode word starts at 16.
    while (length - position >= 4) {
        u32 opcodes = ReadLittleEndian(list + position, 4);
        position += 4;
        for (int i = 0; i < 4; ++i) {
            u32 type = SIM_GetGeometryTypeOfOpcode((opcodes >> (8 * i)) & 0xFF);
            GeometryListSlots slots = SIM_GetGeometryListSlots(type);
            u32 bytes = static_cast<u32>(slots.count) * slots.width;
            // A command cut short ends the whole walk; those before it have already run.
            if (bytes > length - position) {
                return;
            }
            // No operation, unknown opcodes and the shininess table end here. The table's 32 * 4 =
            // 128 bytes must still be stepped over, or the next command would read them as its own
            // parameters.
            if (type < GEOMETRY_MTX_MODE || type > GEOMETRY_SPE_EMI) {
                position += bytes;
                continue;
            }
            // Only the slots that the conversion reads are written.
            GeometryCommand command;
            command.type = type;
            for (u32 slot = 0; slot < slots.count; ++slot) {
                GeometryCommand_WriteSlot(&command, slot, ReadLittleEndian(list + position, slots.width));
                position += slots.width;
            }
            SIM_ConvertRawGeometryParams(&command);
            SIM_ExecuteGeometryCommand(&command);
        }
    }
}

// Takes ownership of the list and frees it even when the walk stopped early or the length is 0.
// The record still holds the old pointer afterwards, so it must not be submitted again.
void HandleCommandList(GeometryEngine &, GeometryCommand &command)
{
    void *list = GeometryCommand_GetList(&command);
    if (list != nullptr && command.listLength != 0) {
        RunCommandList(static_cast<const u8 *>(list), command.listLength);
    }
    std::free(list);
}

// Keeps the low 32 bits of each slot. Word 2 goes to offset 16, over slot 0, which was read two
// rounds earlier.
void CopySlotsAs32(GeometryCommand *record, u32 count)
{
    // Slot i is read before word i is written, and word i lies below slot i.
    for (u32 i = 0; i < count; ++i) {
        GeometryCommand_Write32(record, 8 + 4 * i, static_cast<u32>(GeometryCommand_ReadSlot(record, i)));
    }
}

} // namespace

namespace SIM::G3 {

// Also runs during static initialisation, for the engine object above.
GeometryEngine::GeometryEngine()
{
    currentDrawCall = NewDrawCall();
    renderer = std::make_shared<GlRenderer>();
    ResetMatrices(*this);
}

void ResetGeometryEngine(GeometryEngine &engine)
{
    engine = GeometryEngine();
}

} // namespace SIM::G3

GeometryEngine *SIM_GetGeometryEngine()
{
    return &sEngine;
}

namespace {

SimGeometryObserver sObserver = nullptr;
void *sObserverArgument = nullptr;

} // namespace

void SIM_SetGeometryObserver(SimGeometryObserver observer, void *argument)
{
    sObserver = observer;
    sObserverArgument = argument;
}

void SIM_SubmitGeometryCommand(GeometryCommand *record)
{
    if (record != nullptr) {
        if (sObserver != nullptr) {
            sObserver(record, sObserverArgument);
        }
        // Commands unpacked from a list do not come through here, so the observer sees the list as
        // one record, while its memory is still allocated.
        SIM_ExecuteGeometryCommand(record);
    }
}

// Moves parameters from 64-bit slots at offset 16 to the packed layout from offset 8 that the
// type's handler reads. The type must already be the final one, not an opcode type.
void SIM_ConvertRawGeometryParams(GeometryCommand *record)
{
    u32 type = record->type;
    switch (type) {
    case GEOMETRY_MTX_MODE:
    case GEOMETRY_MTX_POP:
    case GEOMETRY_MTX_STORE:
    case GEOMETRY_MTX_RESTORE:
    case GEOMETRY_BEGIN:
        // Only the byte at 8 is written; the three after it keep their old contents.
        GeometryCommand_Write8(record, 8, static_cast<u8>(GeometryCommand_ReadSlot(record, 0)));
        break;
    case GEOMETRY_MTX_SCALE:
    case GEOMETRY_MTX_TRANSLATE:
        CopySlotsAs32(record, 3);
        break;
    case GEOMETRY_MTX_LOAD_44:
    case GEOMETRY_MTX_MULT_44:
        CopySlotsAs32(record, 16);
        break;
    case GEOMETRY_MTX_LOAD_43:
    case GEOMETRY_MTX_MULT_43:
        CopySlotsAs32(record, 12);
        break;
    case GEOMETRY_MTX_MULT_33:
        CopySlotsAs32(record, 9);
        break;
    case GEOMETRY_NORMAL:
    case GEOMETRY_TEXCOORD:
    case GEOMETRY_VTX_10:
    case GEOMETRY_VTX_DIFF:
    case GEOMETRY_POLYGON_ATTR:
    case GEOMETRY_TEXIMAGE_PARAM:
    case GEOMETRY_PLTT_BASE:
    case GEOMETRY_LIGHT_VECTOR:
    case GEOMETRY_LIGHT_COLOR:
    case GEOMETRY_SWAP_BUFFERS:
    case GEOMETRY_VIEWPORT:
    case GEOMETRY_DIF_AMB:
    case GEOMETRY_SPE_EMI:
        CopySlotsAs32(record, 1);
        break;
    case GEOMETRY_COLOR:
        GeometryCommand_Write16(record, 8, static_cast<u16>(GeometryCommand_ReadSlot(record, 0)));
        break;
    case GEOMETRY_VTX_SEPARATE:
    case GEOMETRY_VTX_16: {
        u16 x = static_cast<u16>(GeometryCommand_ReadSlot(record, 0));
        u16 y = static_cast<u16>(GeometryCommand_ReadSlot(record, 1));
        u16 z = static_cast<u16>(GeometryCommand_ReadSlot(record, 2));
        GeometryCommand_Write16(record, 8, x);
        GeometryCommand_Write16(record, 10, y);
        GeometryCommand_Write16(record, 12, z);
        break;
    }
    case GEOMETRY_VTX_XY:
    case GEOMETRY_VTX_XZ:
    case GEOMETRY_VTX_YZ: {
        u16 first = static_cast<u16>(GeometryCommand_ReadSlot(record, 0));
        u16 second = static_cast<u16>(GeometryCommand_ReadSlot(record, 1));
        // Each coordinate goes where the full vertex has it: x at 8, y at 10, z at 12. So x-z
        // writes 8 and 12, y-z writes 10 and 12, and the coordinate a form lacks is not written.
        u32 firstOffset = type == GEOMETRY_VTX_YZ ? 10 : 8;
        u32 secondOffset = type == GEOMETRY_VTX_XY ? 10 : 12;
        GeometryCommand_Write16(record, firstOffset, first);
        GeometryCommand_Write16(record, secondOffset, second);
        break;
    }
    case GEOMETRY_BOX_TEST: {
        u16 values[6];
        for (u32 i = 0; i < 6; ++i) {
            values[i] = static_cast<u16>(GeometryCommand_ReadSlot(record, i));
        }
        for (u32 i = 0; i < 6; ++i) {
            GeometryCommand_Write16(record, 8 + 2 * i, values[i]);
        }
        break;
    }
    // Types without parameters need nothing. Position test, vector test and shininess also stay
    // raw, which does no harm while their handlers are null; a handler for one of them needs a
    // case here.
    default:
        break;
    }
}

void SIM_ExecuteGeometryCommand(GeometryCommand *record)
{
    // Every re-typing lands on a type that runs or is dropped, so this ends
    // after at most three passes.
    for (;;) {
        u32 type = record->type;
        // Unknown opcodes (47) leave here, which also keeps the table index in range.
        if (type > GEOMETRY_LAST_TYPE) {
            return;
        }
        if (type == GEOMETRY_OPCODE || type == GEOMETRY_OPCODE_RAW) {
            // The opcode is read before the conversion, which may write over offset 8, and the new
            // type is stored first because the conversion switches on it. Example: opcode 0x25
            // becomes type 24, which the next pass rewrites as a vertex form.
            record->type = SIM_GetGeometryTypeOfOpcode(GeometryCommand_Read32(record, 8));
            if (type == GEOMETRY_OPCODE_RAW) {
                SIM_ConvertRawGeometryParams(record);
            }
            continue;
        }
        if (IsVertexForm(type)) {
            RewriteVertexForm(*record);
            continue;
        }
        if (kHandlers[type] != nullptr) {
            kHandlers[type](sEngine, *record);
        }
        return;
    }
}
