/*
 * Runs a small state machine over the writes that arrive through the backup window. A command is
 * 0xAA at 0x5555, 0x55 at 0x2AAA, then a command byte, and stage_ remembers how far that sequence
 * has come, so a wrong step falls back to Idle. Reads leave the stage alone and go through the
 * same bank mapping as programming and sector erase. With staticRam set, both paths skip the
 * commands and the bank.
 */
#include "support/soft_flash.h"

namespace test {

namespace {

constexpr u32 kCommandA = 0x5555;
constexpr u32 kCommandB = 0x2AAA;
constexpr u32 kPageSize = 128;

} // namespace

// Memory starts at 0xFF, the erased state, so bytes can be programmed without an erase first.
SoftFlash::SoftFlash(u8 maker, u8 device, u32 size)
    : memory(size, 0xFF)
    , maker_(maker)
    , device_(device)
{
}

void SoftFlash::Attach()
{
    CtrdgBackupWindow window { Read, Write, this };
    CTRDG_SetBackupWindow(&window);
}

SoftFlash::~SoftFlash()
{
    CTRDG_SetBackupWindow(nullptr);
}

u8 SoftFlash::Read(void *chip, u32 offset)
{
    return static_cast<SoftFlash *>(chip)->ReadAt(offset);
}

void SoftFlash::Write(void *chip, u32 offset, u8 value)
{
    static_cast<SoftFlash *>(chip)->WriteAt(offset, value);
}

u32 SoftFlash::Address(u32 offset) const
{
    // The modulo wraps banks the chip lacks: bank 1, offset 0x10 is 0x10010 on 128 KiB but 0x10 on
    // 64 KiB.
    return (bank_ * 0x10000 + offset) % static_cast<u32>(memory.size());
}

u8 SoftFlash::ReadAt(u32 offset)
{
    if (staticRam) {
        return memory[offset % memory.size()];
    }
    if (idMode_ && offset < 2) {
        return offset == 0 ? maker_ : device_;
    }
    u8 value = memory[Address(offset)];
    if (neverReady) {
        value ^= 0x80;
        if (chipError) {
            value |= 0x20;
        }
    }
    return value;
}

bool SoftFlash::Refused(int &count)
{
    if (count > 0) {
        count--;
        return true;
    }
    return false;
}

void SoftFlash::WriteAt(u32 offset, u8 value)
{
    if (staticRam) {
        memory[offset % memory.size()] = value;
        return;
    }
    switch (stage_) {
    case Stage::Program:
        stage_ = Stage::Idle;
        programs++;
        if (!Refused(refusePrograms)) {
            // ANDing can clear bits but not set them: 0xF0 programmed with 0x3C leaves 0x30.
            memory[Address(offset)] &= value;
        }
        return;
    case Stage::Page:
        // Page writes erase the page as they go.
        if (!pageRefused_) {
            memory[Address(offset)] = value;
        }
        // The countdown also runs for a refused page, so its 128 bytes are swallowed rather than
        // parsed as commands.
        if (--pageLeft_ == 0) {
            stage_ = Stage::Idle;
            programs++;
        }
        return;
    case Stage::Bank:
        stage_ = Stage::Idle;
        if (offset == 0) {
            bank_ = value;
        }
        return;
    case Stage::FirstUnlock:
        stage_ = offset == kCommandB && value == 0x55 ? Stage::SecondUnlock : Stage::Idle;
        return;
    case Stage::SecondUnlock:
        stage_ = Stage::Idle;
        // Tested before the 0x5555 check below, because a sector erase is written to an address
        // inside the sector.
        if (eraseArmed_ && value == 0x30) {
            eraseArmed_ = false;
            erases++;
            if (!Refused(refuseErases)) {
                // Bank 1, offset 0x3ABC maps to 0x13ABC, so 0x13000 to 0x13FFF is cleared.
                u32 start = Address(offset) & ~0xFFFu;
                for (u32 i = 0; i < 0x1000; i++) {
                    memory[start + i] = 0xFF;
                }
            }
            return;
        }
        if (offset != kCommandA) {
            return;
        }
        switch (value) {
        case 0x90:
            idMode_ = true;
            break;
        case 0xF0:
            idMode_ = false;
            break;
        case 0x80:
            eraseArmed_ = true;
            break;
        case 0x10:
            if (eraseArmed_) {
                eraseArmed_ = false;
                // Counts the attempt, refused or not.
                erases++;
                if (!Refused(refuseErases)) {
                    memory.assign(memory.size(), 0xFF);
                }
            }
            break;
        case 0xA0:
            if (maker_ == 0x1F) {
                stage_ = Stage::Page;
                pageLeft_ = kPageSize;
                pageRefused_ = Refused(refusePrograms);
            } else {
                stage_ = Stage::Program;
            }
            break;
        case 0xB0:
            stage_ = Stage::Bank;
            break;
        default:
            break;
        }
        return;
    case Stage::Idle:
        if (offset == kCommandA && value == 0xAA) {
            stage_ = Stage::FirstUnlock;
        } else if (offset == kCommandA && value == 0xF0) {
            idMode_ = false;
        }
        return;
    }
}

} // namespace test
