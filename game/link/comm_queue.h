#pragma once
// The queue outgoing link commands wait in, and the packing of its head
// into a frame's command bytes: the id, for a variable size two size
// bytes (high first), then the data. A command may be split across
// frames; a header never is. The nodes are a fixed pool the owner gives;
// a node whose command is 0 is free, so id 0 is never queued.
//
// Sources: comm_queue.cpp.
#include "game/link/comm_ring.h"
#include "zul/types.h"

struct CommSendNode {
    const u8 *data;
    CommSendNode *previous;
    CommSendNode *next;
    u16 size;
    u8 command;
    u8 flags;
};

inline constexpr u8 COMM_NODE_HEADER_SENT = 1;
inline constexpr u8 COMM_NODE_COPIED = 2;

struct CommSendQueue {
    CommSendNode *head;
    CommSendNode *tail;
    CommSendNode *split;
    CommRing *ring;
    CommSendNode *nodes;
    u32 count;
};

void CommQueue_Init(CommSendQueue *queue, CommSendNode *nodes, u32 count, CommRing *ring);
void CommQueue_Reset(CommSendQueue *queue);
// 1 queued; 0 when no node is free, the id is 0 or outside the tables,
// the size is above the largest, or a copy lacks size + 4 free ring bytes.
u32 CommQueue_Add(CommSendQueue *queue, u32 command, const void *data, u32 size, bool copy);
u32 CommQueue_IsEmpty(const CommSendQueue *queue);
u32 CommQueue_Holds(const CommSendQueue *queue, u32 command);
// Fills *room bytes at cursor and leaves in *room what the commands left
// (the rest is filler). 0 when a command was cut at the frame's end and
// continues in the next frame of this queue, else 1. Without splitting
// only the first command of a frame may be cut.
u32 CommQueue_Pack(CommSendQueue *queue, u8 *cursor, u32 *room, bool splitAllowed);
