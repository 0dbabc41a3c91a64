/*
 * Reads and writes the mail settings straight in the save block, fetching it anew on each call and
 * keeping no state between calls. Writers finish by renewing the block's CRC, except
 * MailBlock_Init, which fills raw memory and leaves that to its caller, as MailBlock_Erase does.
 */
#include "game/data/link/mail_block.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockMail = 35;

MailBlock *BlockOf(SaveData *save)
{
    return static_cast<MailBlock *>(SaveData_GetBlock(save, kSaveBlockMail));
}

} // namespace

u32 MailBlock_GetSize()
{
    return sizeof(MailBlock);
}

void MailBlock_Init(void *block)
{
    auto *mail = static_cast<MailBlock *>(block);
    std::memset(mail, 0, sizeof *mail);
    mail->setting = 1;
}

void MailBlock_Erase(SaveData *save)
{
    MailBlock_Init(BlockOf(save));
    SaveData_UpdateBlockCrc(kSaveBlockMail);
}

void MailSettings_Reset(SaveData *save)
{
    MailBlock_Erase(save);
}

u32 MailBlock_IsRegistered(SaveData *save)
{
    return BlockOf(save)->address[0] != 0 ? 1 : 0;
}

// Null or an empty string removes the registration. The address must not point into the block
// itself, since the old text is cleared before the copy.
void MailBlock_SetAddress(SaveData *save, const char *address)
{
    MailBlock *mail = BlockOf(save);
    std::memset(mail->address, 0, sizeof mail->address);
    if (address != nullptr) {
        // strncpy adds no terminator when it cuts the text, so the last byte keeps the zero from
        // the clear.
        std::strncpy(mail->address, address, sizeof mail->address - 1);
    }
    SaveData_UpdateBlockCrc(kSaveBlockMail);
}

// The result points into the save block, so a later set or erase changes the text the caller
// holds.
const char *MailBlock_GetAddress(SaveData *save)
{
    MailBlock *mail = BlockOf(save);
    // A foreign save may fill all 52 bytes; the last becomes the end.
    if (mail->address[sizeof mail->address - 1] != 0) {
        mail->address[sizeof mail->address - 1] = 0;
        SaveData_UpdateBlockCrc(kSaveBlockMail);
    }
    return mail->address;
}

void MailBlock_SetValue(SaveData *save, u32 kind, u32 value)
{
    MailBlock *mail = BlockOf(save);
    switch (kind) {
    case MAIL_BLOCK_SETTING:
        mail->setting = value;
        break;
    case MAIL_BLOCK_RANDOM_CODE:
        // Codes keep their low 16 bits: 70,000 is stored as 4,464.
        mail->randomCode = static_cast<u16>(value);
        break;
    case MAIL_BLOCK_CONFIRMATION_CODE:
        mail->confirmationCode = static_cast<u16>(value);
        break;
    case MAIL_BLOCK_PASSWORD:
        mail->password = value;
        break;
    default:
        Debug_AssertFailed();
        // Nothing was stored, so the CRC is left as it is.
        return;
    }
    SaveData_UpdateBlockCrc(kSaveBlockMail);
}

u32 MailBlock_GetValue(SaveData *save, u32 kind)
{
    const MailBlock *mail = BlockOf(save);
    switch (kind) {
    case MAIL_BLOCK_SETTING:
        return mail->setting;
    case MAIL_BLOCK_RANDOM_CODE:
        return mail->randomCode;
    case MAIL_BLOCK_CONFIRMATION_CODE:
        return mail->confirmationCode;
    case MAIL_BLOCK_PASSWORD:
        return mail->password;
    default:
        Debug_AssertFailed();
        return 0;
    }
}
