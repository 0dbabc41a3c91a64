/*
 * Supplies the size and new-game contents of save block 19 and gives access to its badge values,
 * checking the badge index before the array is touched.
 */
#include "game/data/records/signature_block.h"

#include "game/data/blocks/save_blocks.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockSignature = 19;

} // namespace

u32 Signature_GetSize()
{
    return sizeof(SignatureBlock);
}

void Signature_Init(void *block)
{
    auto *signature = static_cast<SignatureBlock *>(block);
    // Blanks the signature bitmap too; the badge values are set after it, or they would be wiped.
    std::memset(signature, 0, sizeof *signature);
    for (u32 &value : signature->badgeValues) {
        value = SIGNATURE_BADGE_START_VALUE;
    }
}

SignatureBlock *SaveData_GetSignatureBlock(SaveData *save)
{
    return static_cast<SignatureBlock *>(SaveData_GetBlock(save, kSaveBlockSignature));
}

// A stored value can also be 0, so the result alone does not reveal a bad badge.
u32 SignatureBlock_GetBadgeValue(const SignatureBlock *block, u32 badge)
{
    if (badge >= SIGNATURE_BADGE_COUNT) {
        Debug_AssertFailed();
        return 0;
    }
    return block->badgeValues[badge];
}

// The value is stored as given, with no upper limit applied.
void SignatureBlock_SetBadgeValue(SignatureBlock *block, u32 badge, u32 value)
{
    if (badge >= SIGNATURE_BADGE_COUNT) {
        Debug_AssertFailed();
        return;
    }
    block->badgeValues[badge] = value;
}
