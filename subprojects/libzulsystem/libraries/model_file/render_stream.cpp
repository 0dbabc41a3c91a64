/*
 * Walks a byte stream of variable-length render commands to find commands and the parent links
 * between nodes. RenderStream_GetCommandSize gives the stride, RenderStream_FindCommand uses it to
 * hop between opcodes, and the two node functions repeat that search from just past each hit.
 */
#include "model_file/model_file.h"

namespace {

constexpr u32 kEnd = 0x01;
constexpr u32 kNodeDesc = 0x06;

} // namespace

s32 RenderStream_GetCommandSize(const u8 *command)
{
    if (command == nullptr) {
        return -1;
    }
    u8 op = command[0];
    // Sizes include the opcode byte. The whole byte is switched on because its upper bits change
    // the length: 0x06 takes 4 bytes, 0x26 and 0x46 take 5, 0x66 takes 6.
    switch (op) {
    case 0x00:
    case 0x01:
    case 0x0B:
    case 0x2B:
        return 1;
    case 0x03:
    case 0x04:
    case 0x24:
    case 0x44:
    case 0x05:
    case 0x07:
    case 0x08:
        return 2;
    case 0x02:
    case 0x27:
    case 0x47:
    case 0x28:
    case 0x48:
    case 0x0C:
    case 0x0D:
        return 3;
    case 0x06:
    case 0x67:
    case 0x68:
        return 4;
    case 0x26:
    case 0x46:
        return 5;
    case 0x66:
        return 6;
    case 0x09:
        // Byte 2 counts 3-byte records, so a count of 2 gives 3 + 6 = 9.
        return 3 + 3 * command[2];
    case 0x0A:
        return 9;
    default:
        return -1;
    }
}

const u8 *RenderStream_FindCommand(const u8 *stream, u32 number)
{
    for (const u8 *p = stream; p != nullptr;) {
        // Comparing the low five bits lets 0x06 also find 0x26, 0x46 and 0x66. The match comes
        // before the end test, so 0x01 itself can be found.
        if ((p[0] & 0x1F) == number) {
            return p;
        }
        s32 size = RenderStream_GetCommandSize(p);
        if (p[0] == kEnd || size < 0) {
            return nullptr;
        }
        p += size;
    }
    return nullptr;
}

const u8 *RenderStream_FindNodeDesc(u8 *parent, const u8 *stream, u32 node)
{
    for (const u8 *p = RenderStream_FindCommand(stream, kNodeDesc); p != nullptr;) {
        if (p[1] == node) {
            if (parent != nullptr) {
                *parent = p[2];
            }
            return p;
        }
        p = RenderStream_FindCommand(p + RenderStream_GetCommandSize(p), kNodeDesc);
    }
    return nullptr;
}

u32 RenderStream_GetChildNodes(u8 *children, const u8 *stream, u32 node)
{
    u32 count = 0;
    for (const u8 *p = RenderStream_FindCommand(stream, kNodeDesc); p != nullptr;) {
        // Byte 1 is the node and byte 2 its parent. A node naming itself as parent is not counted
        // as its own child.
        if (p[2] == node && p[1] != node) {
            // A null array gives just the count, which tells the caller how much room a second
            // call needs.
            if (children != nullptr) {
                children[count] = p[1];
            }
            count++;
        }
        p = RenderStream_FindCommand(p + RenderStream_GetCommandSize(p), kNodeDesc);
    }
    return count;
}
