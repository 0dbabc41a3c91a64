/*
 * Queues outgoing commands in a fixed pool of nodes and packs them into packets in the order they
 * were added. A node with command 0 is free. Taken nodes form a linked list, except the one that
 * was cut or did not fit, which waits in split and goes first next time. Payloads are either
 * referenced where they lie or copied into a ring, whose bytes are read back in the same order, so
 * nodes must not be reordered.
 */
#include "game/link/comm_queue.h"

#include "game/link/comm_command.h"

#include "sim/sim_assert.h"

#include <cstring>

namespace {

CommSendNode *FreeNode(CommSendQueue *queue)
{
    for (u32 i = 0; i < queue->count; i++) {
        if (queue->nodes[i].command == 0) {
            return &queue->nodes[i];
        }
    }
    return nullptr;
}

CommSendNode *TakeNext(CommSendQueue *queue)
{
    // The split node was taken off the list earlier, so it is older than the head and has to go
    // before it.
    if (CommSendNode *node = queue->split) {
        queue->split = nullptr;
        return node;
    }
    CommSendNode *node = queue->head;
    if (node != nullptr) {
        queue->head = node->next;
        if (queue->head != nullptr) {
            queue->head->previous = nullptr;
        } else {
            queue->tail = nullptr;
        }
        node->next = nullptr;
    }
    return node;
}

void CopyData(CommSendNode *node, CommRing *ring, u8 *out, u32 count)
{
    if ((node->flags & COMM_NODE_COPIED) != 0 && ring != nullptr) {
        CommRing_Read(ring, out, count);
    } else if (node->data != nullptr) {
        std::memcpy(out, node->data, count);
        // Moves the pointer on so that the next part of a cut block continues where this one
        // stopped.
        node->data += count;
    } else {
        std::memset(out, 0, count);
    }
}

} // namespace

void CommQueue_Init(CommSendQueue *queue, CommSendNode *nodes, u32 count, CommRing *ring)
{
    *queue = {};
    queue->nodes = nodes;
    // Without nodes the count is 0, so the searches find nothing and every add is refused.
    queue->count = nodes != nullptr ? count : 0;
    queue->ring = ring;
    CommQueue_Reset(queue);
}

void CommQueue_Reset(CommSendQueue *queue)
{
    if (queue->nodes != nullptr) {
        std::memset(queue->nodes, 0, sizeof(CommSendNode) * queue->count);
    }
    queue->head = nullptr;
    queue->tail = nullptr;
    queue->split = nullptr;
}

u32 CommQueue_Add(CommSendQueue *queue, u32 command, const void *data, u32 size, bool copy)
{
    CommSendNode *node = FreeNode(queue);
    if (node == nullptr || command == 0 || command > 0xFF) {
        return 0;
    }
    if (size > COMM_SIZE_MAX) {
        SIM_DebugLog("link: command %u of %u bytes refused\n", command, size);
        return 0;
    }
    // Our own feature's slip, not the peer's: refused, no link error.
    if (CommCmd_IsKnown(command) == 0) {
        return 0;
    }
    // A command of fixed size goes out with the table's size whatever the caller passed; only a
    // variable one uses the size given.
    u32 n = CommCmd_GetSize(command);
    if (n == COMM_SIZE_VARIABLE) {
        n = size;
    }
    // The table's size is what goes out: a shorter block (size 0 asks for
    // the table's) would be read past its end.
    if (n != 0 && (data == nullptr || (size != 0 && size < n))) {
        return 0;
    }
    u8 flags = 0;
    if (copy) {
        // The room has to exceed the payload by more than 3 bytes: a block of 10 needs at least 14
        // free. A refusal here leaves the ring and the list unchanged.
        if (queue->ring == nullptr || CommRing_GetFree(queue->ring) <= n + 3) {
            return 0;
        }
        CommRing_Write(queue->ring, data, n);
        CommRing_Commit(queue->ring);
        flags = COMM_NODE_COPIED;
    }
    // Without the copied flag the block is read from this address during packing, so the caller
    // must keep it alive and in place until then.
    node->data = static_cast<const u8 *>(data);
    node->size = static_cast<u16>(n);
    node->command = static_cast<u8>(command);
    node->flags = flags;
    node->next = nullptr;
    node->previous = queue->tail;
    if (queue->tail != nullptr) {
        queue->tail->next = node;
    } else {
        queue->head = node;
    }
    queue->tail = node;
    return 1;
}

u32 CommQueue_IsEmpty(const CommSendQueue *queue)
{
    // Both are needed, since the split node is no longer on the list.
    return queue->head == nullptr && queue->split == nullptr ? 1 : 0;
}

u32 CommQueue_Holds(const CommSendQueue *queue, u32 command)
{
    // Searches the pool and not the list, so a node waiting in split is found too.
    for (u32 i = 0; i < queue->count; i++) {
        if (queue->nodes[i].command != 0 && queue->nodes[i].command == command) {
            return 1;
        }
    }
    return 0;
}

// Returns 0 when a payload was cut at the end of the room, otherwise 1, even if whole commands are
// still waiting. On return, room holds the number of unused bytes.
u32 CommQueue_Pack(CommSendQueue *queue, u8 *cursor, u32 *room, bool splitAllowed)
{
    bool first = true;
    u32 left = *room;
    u32 result = 1;
    while (left > 0) {
        CommSendNode *node = TakeNext(queue);
        if (node == nullptr) {
            break;
        }
        const bool variable = CommCmd_GetSize(node->command) == COMM_SIZE_VARIABLE;
        const u32 header = variable ? 3 : 1;
        const bool headerDone = (node->flags & COMM_NODE_HEADER_SENT) != 0;
        const u32 need = (headerDone ? 0 : header) + node->size;
        // A header is never divided, and a node that may not be cut waits whole for the next
        // packet. The first node is let through even if too long, or a block larger than a packet
        // could never go out.
        if ((!first && need > left) || (!headerDone && left < header)) {
            queue->split = node;
            break;
        }
        if (!headerDone) {
            *cursor++ = node->command;
            if (variable) {
                *cursor++ = static_cast<u8>(node->size >> 8);
                *cursor++ = static_cast<u8>(node->size);
            }
            left -= header;
            node->flags |= COMM_NODE_HEADER_SENT;
        }
        // With room for 10 and a variable block of 20, the header takes 3 and 7 bytes follow; size
        // becomes 13. The next call sends those 13 without a header, as the flag is set.
        if (left < node->size) {
            CopyData(node, queue->ring, cursor, left);
            node->size = static_cast<u16>(node->size - left);
            cursor += left;
            left = 0;
            queue->split = node;
            result = 0;
            break;
        }
        CopyData(node, queue->ring, cursor, node->size);
        cursor += node->size;
        left -= node->size;
        *node = {};
        // When splitting is not allowed, only the first node of a packet may be cut; otherwise
        // each one may.
        first = splitAllowed;
    }
    std::memset(cursor, COMM_FILLER, left);
    *room = left;
    return result;
}
