#pragma once
// The mail settings (save block 35, 64 bytes): the registered mail address
// (ASCII, NUL-ended; a first byte of 0 is no registration), the yes/no
// setting (1 in a new game), the random and confirmation codes of the
// registration and the last password typed. Every write renews the block's
// CRC. An address is cut to 51 characters; a kind above 3 is a failed
// check, reads 0 and stores nothing.
// Sources: mail_block.cpp.
#include "zul/types.h"

#include <cstddef>

struct SaveData;

inline constexpr u32 MAIL_BLOCK_ADDRESS_SIZE = 52;

enum MailBlockValue : u32 {
    MAIL_BLOCK_SETTING = 0,
    MAIL_BLOCK_RANDOM_CODE = 1,
    MAIL_BLOCK_CONFIRMATION_CODE = 2,
    MAIL_BLOCK_PASSWORD = 3,
};

struct MailBlock {
    char address[MAIL_BLOCK_ADDRESS_SIZE];
    u32 setting;
    u16 randomCode;
    u16 confirmationCode;
    u32 password;
};
static_assert(sizeof(MailBlock) == 64);
static_assert(offsetof(MailBlock, setting) == 52);
static_assert(offsetof(MailBlock, password) == 60);

u32 MailBlock_GetSize();
void MailBlock_Init(void *block);
void MailBlock_Erase(SaveData *save);
void MailSettings_Reset(SaveData *save);
u32 MailBlock_IsRegistered(SaveData *save);
void MailBlock_SetAddress(SaveData *save, const char *address);
const char *MailBlock_GetAddress(SaveData *save);
void MailBlock_SetValue(SaveData *save, u32 kind, u32 value);
u32 MailBlock_GetValue(SaveData *save, u32 kind);
