#pragma once
// A flash chip (or static RAM) behind the cartridge slot's backup window:
// the command sequences at 0x5555 and 0x2AAA, id mode, chip and sector
// erase to 0xFF, byte programming that can only clear bits, 128-byte page
// writes that erase as they go, bank selection on 128 KiB chips, and faults on demand.
#include "ctrdg/ctrdg.h"
#include "zul/types.h"

#include <vector>

namespace test {

class SoftFlash {
public:
    SoftFlash(u8 maker, u8 device, u32 size);

    // Attaches this chip to the slot; detached when it goes.
    void Attach();
    ~SoftFlash();

    std::vector<u8> memory;
    // While set, reads show the byte with bit 7 flipped (never ready), and
    // with bit 5 set as well when chipError is set.
    bool neverReady = false;
    bool chipError = false;
    // Erases and programming operations (a byte, or a page) to refuse
    // before they take effect again; a refused one leaves the bytes alone.
    int refuseErases = 0;
    int refusePrograms = 0;
    bool staticRam = false;
    int erases = 0;
    int programs = 0;

private:
    static u8 Read(void *chip, u32 offset);
    static void Write(void *chip, u32 offset, u8 value);
    u8 ReadAt(u32 offset);
    void WriteAt(u32 offset, u8 value);
    static bool Refused(int &count);
    u32 Address(u32 offset) const;

    enum class Stage { Idle, FirstUnlock, SecondUnlock, Program, Page, Bank };
    u8 maker_;
    u8 device_;
    Stage stage_ = Stage::Idle;
    bool idMode_ = false;
    bool eraseArmed_ = false;
    u32 bank_ = 0;
    u32 pageLeft_ = 0;
    bool pageRefused_ = false;
};

} // namespace test
