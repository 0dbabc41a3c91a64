/*
 * Turns the animation bank block of a resource file into linked structures on the C heap. It works
 * in two passes: the check functions test the stored offsets and counts and note them in a Layout,
 * then the filling code follows the same offsets without testing them again. Elements and
 * attribute words are not copied but pointed to inside the file, so the file's memory has to
 * outlive the bank. User attributes go into a small static pool whose slots are reused in turn.
 */
#include "g2d_resource/converted_registry.h"
#include "g2d_resource/resource_file.h"
#include "g2d_resource/resource_reader.h"

#include <cstdlib>

namespace {

// Sizes of the records as stored in the file. They are kept apart from the sizes of the structures
// in memory, which hold pointers where the file has offsets.
constexpr u32 kBankRecordSize = 24;
constexpr u32 kSequenceEntrySize = 16;
constexpr u32 kFrameEntrySize = 8;
constexpr u32 kUserAttrHeaderSize = 16;
constexpr u32 kUserSequenceEntrySize = 12;

// The frame attribute pointers of all of a slot's sequences lie in one
// C-heap array that the slot owns until it is reused.
struct AnimUserAttrSlot {
    UserAttrBank bank;
    UserAttrSequence sequences[G2D_ANIM_USER_ATTR_MAX_SEQUENCES];
    const u32 **framePointers;
};

AnimUserAttrSlot sUserAttrSlots[G2D_ANIM_USER_ATTR_POOL_SIZE];
u32 sNextUserAttrSlot;

// Only the low byte of the type selects the element. An unknown kind returns false with the
// outputs unset, and CheckSequences then rejects the whole bank.
bool ElementShape(u32 type, u32 *size, u32 *alignment)
{
    switch (type & 0xFF) {
    case ANIM_ELEMENT_INDEX:
        *size = sizeof(AnimElementIndex);
        *alignment = alignof(AnimElementIndex);
        return true;
    case ANIM_ELEMENT_SRT:
        *size = sizeof(AnimElementSrt);
        *alignment = alignof(AnimElementSrt);
        return true;
    case ANIM_ELEMENT_TRANSLATION:
        *size = sizeof(AnimElementTranslation);
        *alignment = alignof(AnimElementTranslation);
        return true;
    default:
        return false;
    }
}

// Positions are relative to the block and held in 64 bits, so that adding 32-bit offsets from the
// file cannot wrap past a bounds check. The values may be used only after both check functions
// have returned true.
struct Layout {
    u16 sequenceCount;
    u16 frameCount;
    u64 sequences;
    u64 frames;
    u64 elements;
    u64 userAttr;          // the attribute bank, 0 = none
    u32 userFrameCount;    // frames of all attribute sequences
};

// The frames of all sequences together may not exceed the stored total:
// they share one array of that many frames.
bool CheckSequences(const g2d::BlockView &block, Layout *layout)
{
    // These reads rely on the caller having checked that the block holds the whole bank record.
    layout->sequenceCount = block.U16(0);
    layout->frameCount = block.U16(2);
    layout->sequences = block.U32(4);
    layout->frames = block.U32(8);
    layout->elements = block.U32(12);
    if (!block.Holds(layout->sequences, u64 { layout->sequenceCount } * kSequenceEntrySize, 4)) {
        return false;
    }
    u32 framesUsed = 0;
    for (u32 i = 0; i < layout->sequenceCount; ++i) {
        u64 entry = layout->sequences + u64 { i } * kSequenceEntrySize;
        u16 frameCount = block.U16(entry);
        u32 elementSize;
        u32 elementAlignment;
        // With a stored total of 10, sequences of 6 and 5 frames fail at the second, since 11
        // exceeds 10. The filling loop depends on this limit, as it advances through the frame
        // array without a test.
        if (framesUsed + frameCount > layout->frameCount || !ElementShape(block.U32(entry + 4), &elementSize, &elementAlignment)) {
            return false;
        }
        u64 first = layout->frames + block.U32(entry + 12);
        for (u32 j = 0; j < frameCount; ++j) {
            u64 frame = first + u64 { j } * kFrameEntrySize;
            // The order matters: the frame entry must be known to lie in the block before its
            // element offset is read from it.
            if (!block.Holds(frame, kFrameEntrySize, 4)
                || !block.Holds(layout->elements + block.U32(frame), elementSize, elementAlignment)) {
                return false;
            }
        }
        framesUsed += frameCount;
    }
    return true;
}

bool CheckUserAttributes(const g2d::BlockView &block, Layout *layout)
{
    u64 data = block.U32(20);
    layout->userAttr = 0;
    layout->userFrameCount = 0;
    // An offset of 0 means the bank has no user attributes, which is valid.
    if (data == 0) {
        return true;
    }
    if (!block.Holds(data, kUserAttrHeaderSize, 4)) {
        return false;
    }
    // Two words come before the attribute bank, and FillUserAttributes reads them back at bank - 8
    // and bank - 4. The offsets stored inside are counted from this position, not from data.
    u64 bank = data + 8;
    u16 count = block.U16(bank);
    u64 words = u64 { block.U16(bank + 2) } * sizeof(u32);
    u64 sequences = bank + block.U32(bank + 4);
    // The count is limited because the sequences are written into a fixed array in the pool slot.
    if (count > G2D_ANIM_USER_ATTR_MAX_SEQUENCES || !block.Holds(sequences, u64 { count } * kUserSequenceEntrySize, 4)) {
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        u64 entry = sequences + u64 { i } * kUserSequenceEntrySize;
        u16 frameCount = block.U16(entry);
        u64 table = bank + block.U32(entry + 8);
        // Sequences may share a frame table, but together they name at most
        // as many frames as the file has bytes: a pointer is built for each,
        // so a few sequences over one long table would otherwise cost far
        // more memory and time than the file's size.
        if (u64 { layout->userFrameCount } + frameCount > block.file.size
            || !block.Holds(bank + block.U32(entry + 4), words, 4)
            || !block.Holds(table, u64 { frameCount } * sizeof(u32), 4)) {
            return false;
        }
        for (u32 j = 0; j < frameCount; ++j) {
            // The table was checked just above, so its entries can be read; each one must in turn
            // lead to a full set of attribute words.
            if (!block.Holds(bank + block.U32(table + 4 * j), words, 4)) {
                return false;
            }
        }
        layout->userFrameCount += frameCount;
    }
    layout->userAttr = bank;
    return true;
}

const u32 *Words(const g2d::BlockView &block, u64 bank, u32 offset)
{
    return reinterpret_cast<const u32 *>(block.At(bank + offset));
}

// Takes over framePointers, which must have room for layout.userFrameCount entries. It runs only
// after all allocations have succeeded, so a failed load does not use up a slot.
UserAttrBank *FillUserAttributes(const g2d::BlockView &block, u64 bank, const u32 **framePointers)
{
    AnimUserAttrSlot &slot = sUserAttrSlots[sNextUserAttrSlot];
    sNextUserAttrSlot = sNextUserAttrSlot + 1 > G2D_ANIM_USER_ATTR_POOL_SIZE - 1 ? 0 : sNextUserAttrSlot + 1;
    // Reusing a slot ends the attributes of the bank that held it before: once the pool has gone
    // round, that older bank's userAttributes points to the new contents. On first use the pointer
    // is null, which free accepts.
    std::free(slot.framePointers);
    slot.framePointers = framePointers;

    slot.bank.kind = block.U32(bank - 8);
    slot.bank.size = block.U32(bank - 4);
    slot.bank.count = block.U16(bank);
    slot.bank.wordCount = block.U16(bank + 2);
    slot.bank.sequences = slot.sequences;
    u64 sequences = bank + block.U32(bank + 4);
    // One cursor runs through the shared array. For sequences of 3 and 2 frames the first gets
    // entries 0 to 2 and the second entries 3 and 4.
    const u32 **next = framePointers;
    for (u32 i = 0; i < slot.bank.count; ++i) {
        u64 entry = sequences + u64 { i } * kUserSequenceEntrySize;
        UserAttrSequence &sequence = slot.sequences[i];
        sequence.frameCount = block.U16(entry);
        sequence.word = block.U16(entry + 2);
        sequence.attributes = Words(block, bank, block.U32(entry + 4));
        sequence.frameAttributes = next;
        u64 table = bank + block.U32(entry + 8);
        for (u32 j = 0; j < sequence.frameCount; ++j) {
            *next++ = Words(block, bank, block.U32(table + 4 * j));
        }
    }
    return &slot.bank;
}

// Returns 1 with the bank in the holder, or 0 with the holder null. Nothing is allocated until all
// checks have passed.
int UnpackAnimBank(void *file, u32 fileSize, AnimBank **holder)
{
    *holder = nullptr;
    g2d::BlockView block;
    Layout layout;
    if (!g2d::FindBlock(file, fileSize, G2D_BLOCK_ANIM_BANK, &block) || !block.Holds(0, kBankRecordSize)
        || !CheckSequences(block, &layout) || !CheckUserAttributes(block, &layout)) {
        return 0;
    }

    auto *bank = static_cast<AnimBank *>(std::calloc(1, sizeof(AnimBank)));
    // The extra element keeps the request above zero bytes. For a count of 0 calloc might
    // otherwise return null, which the test below would take for a lack of memory.
    auto *sequences = static_cast<AnimSequence *>(std::calloc(layout.sequenceCount + 1u, sizeof(AnimSequence)));
    auto *frames = static_cast<AnimFrame *>(std::calloc(layout.frameCount + 1u, sizeof(AnimFrame)));
    const u32 **framePointers = nullptr;
    if (layout.userAttr != 0) {
        framePointers = static_cast<const u32 **>(std::calloc(layout.userFrameCount + 1u, sizeof(u32 *)));
    }
    if (bank == nullptr || sequences == nullptr || frames == nullptr || (layout.userAttr != 0 && framePointers == nullptr)) {
        // Some of these may be null, which free allows, so one path serves whichever allocation
        // failed.
        std::free(bank);
        std::free(sequences);
        std::free(frames);
        std::free(framePointers);
        return 0;
    }

    bank->sequenceCount = layout.sequenceCount;
    bank->frameCount = layout.frameCount;
    bank->sequences = sequences;
    bank->frames = frames;
    bank->elements = block.At(layout.elements);
    AnimFrame *nextFrame = frames;
    for (u32 i = 0; i < layout.sequenceCount; ++i) {
        u64 entry = layout.sequences + u64 { i } * kSequenceEntrySize;
        AnimSequence &sequence = sequences[i];
        sequence.frameCount = block.U16(entry);
        // A loop start past the last frame would step outside the sequence.
        u16 loopStart = block.U16(entry + 2);
        // For example, a loop start of 5 in a sequence of 4 frames becomes 0.
        sequence.loopStart = loopStart < sequence.frameCount ? loopStart : 0;
        sequence.type = block.U32(entry + 4);
        sequence.playMode = block.U32(entry + 8);
        // The sequences take consecutive parts of the one frame array, in file order, even where
        // their stored frame lists overlap.
        sequence.frames = nextFrame;
        u64 first = layout.frames + block.U32(entry + 12);
        for (u32 j = 0; j < sequence.frameCount; ++j) {
            u64 stored = first + u64 { j } * kFrameEntrySize;
            nextFrame->element = block.At(layout.elements + block.U32(stored));
            nextFrame->duration = block.U16(stored + 4);
            nextFrame->word = block.U16(stored + 6);
            ++nextFrame;
        }
    }
    // Without attributes the bank's pointer stays null from calloc.
    if (layout.userAttr != 0) {
        bank->userAttributes = FillUserAttributes(block, layout.userAttr, framePointers);
    }
    *holder = bank;
    g2d::Registry_Add(g2d::REGISTRY_ANIM_BANKS, holder, bank);
    return 1;
}

} // namespace

namespace g2d {

// Frees the three blocks made by UnpackAnimBank. The frame attribute pointers are left alone
// because they belong to the pool slot, and the elements because they lie in the file.
void FreeAnimBank(AnimBank *bank)
{
    std::free(bank->sequences);
    std::free(bank->frames);
    std::free(bank);
}

} // namespace g2d

int ResourceFile_GetCellAnimBank(void *file, u32 fileSize, AnimBank **holder)
{
    return UnpackAnimBank(file, fileSize, holder);
}

// Both kinds of bank are stored alike, so they share the unpacking; whether an element's index
// names a cell or a multi-cell is decided by the code that plays it.
int ResourceFile_GetMultiCellAnimBank(void *file, u32 fileSize, AnimBank **holder)
{
    return UnpackAnimBank(file, fileSize, holder);
}

// An index past the end gives null, which callers such as StartNode test for. The bank itself must
// not be null.
AnimSequence *AnimBank_GetSequence(const AnimBank *bank, u32 index)
{
    return index < bank->sequenceCount ? &bank->sequences[index] : nullptr;
}
