#pragma once
// A byte ring over a buffer someone else owns, between the thread that
// receives frames (the only writer) and the main thread (the only reader).
// Written bytes become readable at a commit; one byte always stays empty,
// so a ring of capacity n holds n - 1 bytes. A write that does not fit
// raises the command error and writes nothing.
//
// Sources: comm_ring.cpp.
#include "zul/types.h"

#include <atomic>

struct CommRing {
    u8 *buffer;
    std::atomic<u16> read;
    u16 committed;
    std::atomic<u16> write;
    u16 capacity;
};

void CommRing_Init(CommRing *ring, u8 *buffer, u16 capacity);
// 1 written; 0 when length is not below the room (the command error).
u32 CommRing_Write(CommRing *ring, const void *source, u32 length);
// Whether a write of this length would be taken now.
bool CommRing_HasRoom(const CommRing *ring, u32 length);
void CommRing_Commit(CommRing *ring);
u32 CommRing_GetReadable(const CommRing *ring);
// Capacity minus the readable bytes.
u32 CommRing_GetFree(const CommRing *ring);
// Copies up to n committed bytes; Read also consumes them.
u32 CommRing_Peek(const CommRing *ring, void *destination, u32 n);
u32 CommRing_Read(CommRing *ring, void *destination, u32 n);
// The next committed byte, or the filler when there is none.
u8 CommRing_ReadByte(CommRing *ring);
u16 CommRing_GetReadPosition(const CommRing *ring);
// Back to a position read earlier (an unfinished command waits).
void CommRing_SetReadPosition(CommRing *ring, u16 position);
