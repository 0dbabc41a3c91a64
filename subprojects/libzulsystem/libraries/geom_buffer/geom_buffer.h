#pragma once
// The middleware's geometry command buffer: every command the 3D library
// and the game's 3D helpers send goes through GeomBuffer_AppendCommand.
// While an asynchronous display-list send runs, commands collect in an
// installed buffer of 192 words; otherwise they are posted at once as one
// packed list. Main thread only.
#include "fx/fx_types.h"
#include "zul/types.h"

constexpr u32 GEOM_BUFFER_WORDS = 192;

struct GeomBuffer {
    u32 count;
    u32 words[GEOM_BUFFER_WORDS];
};

// The buffer now in use: an installed one stays and is returned; otherwise
// the given one is emptied and installed.
GeomBuffer *GeomBuffer_Set(GeomBuffer *buffer);
// Flushes and uninstalls the buffer; returns it.
GeomBuffer *GeomBuffer_Release();
u32 GeomBuffer_IsSet();
u32 GeomBuffer_IsSendBusy();
// No buffered words and no send running.
u32 GeomBuffer_IsIdle();
u32 GeomBuffer_HasRoom(u32 words);
void GeomBuffer_SetFastSend(u32 flag);
// Marks an asynchronous send as running or done. The module's own sends
// do it themselves and finish before they return; a caller (or a test)
// that holds a send open sees commands collect in the buffer meanwhile.
void GeomBuffer_SetSendBusy(u32 busy);
void GeomBuffer_Flush();

// opcode is one hardware opcode, or up to four packed as in a display
// list; parameters holds count words.
void GeomBuffer_AppendCommand(u32 opcode, const u32 *parameters, u32 count);
// A list of size bytes (whole words): short ones go through
// GeomBuffer_AppendCommand, long ones to the asynchronous send.
void GeomBuffer_SendDisplayList(const void *list, u32 size);

void GeomBuffer_SetMatrixMode(u32 mode);
void GeomBuffer_StoreMatrix(u32 slot);
void GeomBuffer_RestoreMatrix(u32 slot);
void GeomBuffer_Identity();
void GeomBuffer_LoadMatrix44(const FixedMtx44 *m);
void GeomBuffer_LoadMatrix43(const FixedMtx43 *m);
void GeomBuffer_MultMatrix44(const FixedMtx44 *m);
void GeomBuffer_MultMatrix43(const FixedMtx43 *m);
void GeomBuffer_MultMatrix33(const FixedMtx33 *m);
void GeomBuffer_Scale(s32 x, s32 y, s32 z);
void GeomBuffer_Translate(s32 x, s32 y, s32 z);
void GeomBuffer_TexCoord(s32 s, s32 t);
void GeomBuffer_PositionTest(s16 x, s16 y, s16 z);
// words[0] is the opcode word, words[1 .. count - 1] its parameters.
void GeomBuffer_SendPackedCommand(const u32 *words, u32 count);
