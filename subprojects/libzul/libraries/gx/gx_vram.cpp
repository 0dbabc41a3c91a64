/*
 * Keeps in sMasks which banks each purpose holds and turns those masks into bank control values. A
 * set call looks the mask up in the purpose's table; Assign then moves the purpose's old banks to
 * the LCDC pool, takes the new ones out of it, and updates controls, display bits and, for
 * textures, the renderer. A reset call parks the banks in the pool and returns their mask so that
 * a later set can restore them, while a disable call switches them off and unlocks them. The Try
 * forms take the lock first.
 */
#include "gx/gx_vram.h"

#include "os/os_vram_exclusive.h"
#include "reg/reg_memory.h"
#include "sim/sim_host.h"

namespace {

// An accepted mask and the offsets its banks take, in letter order. A value
// of 0 takes the purpose's own control value.
struct AcceptedMask {
    u16 mask;
    u8 value;
    u8 offsets[4];
};

constexpr u16 A = GX_VRAM_A, B = GX_VRAM_B, C = GX_VRAM_C, D = GX_VRAM_D;
constexpr u16 E = GX_VRAM_E, F = GX_VRAM_F, G = GX_VRAM_G, H = GX_VRAM_H, I = GX_VRAM_I;
constexpr u32 kAbcd = A | B | C | D;
constexpr u32 kEfg = E | F | G;

// F and G offsets in BG and OBJ use: 0 +0, 1 +16 KiB, 2 +64 KiB, 3 +80 KiB.
const AcceptedMask kEfgMasks[] = {
    { E, 0, { 0 } }, { F, 0, { 0 } }, { G, 0, { 0 } },
    { E | F, 0, { 0, 2 } }, { E | G, 0, { 0, 2 } }, { F | G, 0, { 0, 1 } },
    { E | F | G, 0, { 0, 2, 3 } },
};
const AcceptedMask kObjAbMasks[] = {
    { A, 0, { 0 } }, { B, 0, { 0 } }, { A | B, 0, { 0, 1 } },
};
const AcceptedMask kTexPlttMasks[] = {
    { E, 0, { 0 } }, { F, 0, { 0 } }, { G, 0, { 0 } },
    { E | F, 0, { 0, 2 } }, { F | G, 0, { 0, 1 } }, { E | F | G, 0, { 0, 2, 3 } },
};
// The clear image takes texture slots 2 (colour) and 3 (depth).
const AcceptedMask kClearImageMasks[] = {
    { A, 0, { 3 } }, { B, 0, { 3 } }, { A | B, 0, { 2, 3 } },
    { C, 0, { 3 } }, { D, 0, { 3 } }, { C | D, 0, { 2, 3 } },
};
const AcceptedMask kBgExtPlttMasks[] = {
    { E, 0, { 0 } }, { F, 0, { 0 } }, { G, 0, { 1 } }, { F | G, 0, { 0, 1 } },
};
const AcceptedMask kObjExtPlttMasks[] = {
    { F, 0, { 0 } }, { G, 0, { 0 } },
};
const AcceptedMask kCoprocessorMasks[] = {
    { C, 0, { 0 } }, { D, 0, { 0 } }, { C | D, 0, { 0, 1 } },
};
const AcceptedMask kSubBgMasks[] = {
    { C, 4, { 0 } }, { H, 1, { 0 } }, { H | I, 1, { 0, 0 } },
};
const AcceptedMask kSubObjMasks[] = {
    { D, 4, { 0 } }, { I, 2, { 0 } },
};
const AcceptedMask kSubBgExtPlttMasks[] = { { H, 0, { 0 } } };
const AcceptedMask kSubObjExtPlttMasks[] = { { I, 0, { 0 } } };

struct MaskList {
    const AcceptedMask *entries;
    int count;
};

template <int N>
constexpr MaskList List(const AcceptedMask (&entries)[N])
{
    return { entries, N };
}

struct PurposeInfo {
    u8 value;          // control purpose value
    bool anyAbcd;      // every non-empty combination of A-D, letter order
    // An unused place has null entries, which LookUp skips.
    MaskList lists[2];
};

// Indexed by GxVramPurpose, so the rows must follow the enum's order.
const PurposeInfo kPurposes[GX_VRAM_PURPOSE_COUNT] = {
    { 0, false, {} },                                            // LCDC
    { 1, true, { List(kEfgMasks) } },                            // BG
    { 2, false, { List(kObjAbMasks), List(kEfgMasks) } },        // OBJ
    { 4, false, { List(kBgExtPlttMasks) } },                     // BG extended palette
    { 5, false, { List(kObjExtPlttMasks) } },                    // OBJ extended palette
    { 3, true, {} },                                             // texture
    { 3, false, { List(kTexPlttMasks) } },                       // texture palette
    { 3, false, { List(kClearImageMasks) } },                    // clear image
    { 2, false, { List(kCoprocessorMasks) } },                   // co-processor
    { 0, false, { List(kSubBgMasks) } },                         // sub BG
    { 0, false, { List(kSubObjMasks) } },                        // sub OBJ
    { 2, false, { List(kSubBgExtPlttMasks) } },                  // sub BG extended palette
    { 3, false, { List(kSubObjExtPlttMasks) } },                 // sub OBJ extended palette
};

u16 sMasks[GX_VRAM_PURPOSE_COUNT];

using Controls = u8[VRAM_BANK_COUNT];

u8 Control(u32 value, u32 offset)
{
    return static_cast<u8>(VRAMCNT_ENABLE | value | offset << VRAMCNT_OFFSET_SHIFT);
}

// Offsets 0, 1, 2, ... (from the first offset) for the banks of the mask in letter order.
void ControlsInLetterOrder(u32 mask, u32 value, u32 firstOffset, Controls &controls)
{
    u32 offset = firstOffset;
    for (int bank = 0; bank < VRAM_BANK_COUNT; ++bank) {
        // Only banks in the mask use up an offset: A+C gets 0 and 1, so the purpose sees them as
        // adjoining.
        if (mask & 1u << bank) {
            controls[bank] = Control(value, offset++);
        }
    }
}

bool FindInList(const MaskList &list, u32 mask, u32 value, Controls &controls)
{
    for (int i = 0; i < list.count; ++i) {
        const AcceptedMask &entry = list.entries[i];
        if (entry.mask != mask) {
            continue;
        }
        // Counts banks found, not bank numbers: for E+G, E takes offsets[0] = 0 and G takes
        // offsets[1] = 2.
        int n = 0;
        for (int bank = 0; bank < VRAM_BANK_COUNT; ++bank) {
            if (mask & 1u << bank) {
                controls[bank] = Control(entry.value ? entry.value : value, entry.offsets[n++]);
            }
        }
        return true;
    }
    return false;
}

// Fills the control values of the mask's banks; false when the purpose does
// not accept the mask.
bool LookUp(GxVramPurpose purpose, u32 mask, Controls &controls)
{
    const PurposeInfo &info = kPurposes[purpose];
    // Empty is not accepted as a mask, but Assign handles it on its own path as releasing the
    // banks.
    if (mask == 0) {
        return false;
    }
    if (info.anyAbcd && (mask & ~kAbcd) == 0) {
        ControlsInLetterOrder(mask, info.value, 0, controls);
        return true;
    }
    for (const MaskList &list : info.lists) {
        if (list.entries && FindInList(list, mask, info.value, controls)) {
            return true;
        }
    }
    return false;
}

void WriteControls(u32 mask, const Controls &controls)
{
    // Banks outside the mask are skipped; their entries in controls are 0 and would switch them
    // off.
    for (int bank = 0; bank < VRAM_BANK_COUNT; ++bank) {
        if (mask & 1u << bank) {
            DisplayRegisters.vramcnt[bank] = controls[bank];
        }
    }
}

void FillControls(u32 mask, u8 control)
{
    for (int bank = 0; bank < VRAM_BANK_COUNT; ++bank) {
        if (mask & 1u << bank) {
            DisplayRegisters.vramcnt[bank] = control;
        }
    }
}

void SetPurposeBit(GxVramPurpose purpose, bool on)
{
    DisplayRegisterImage &r = DisplayRegisters;
    auto apply32 = [on](u32 &reg, u32 bit) { reg = on ? reg | bit : reg & ~bit; };
    auto apply16 = [on](u16 &reg, u16 bit) { reg = static_cast<u16>(on ? reg | bit : reg & ~bit); };
    switch (purpose) {
    case GX_VRAM_PURPOSE_BG_EXT_PLTT:
        apply32(r.main.dispcnt, DISPCNT_BG_EXT_PLTT);
        break;
    case GX_VRAM_PURPOSE_OBJ_EXT_PLTT:
        apply32(r.main.dispcnt, DISPCNT_OBJ_EXT_PLTT);
        break;
    case GX_VRAM_PURPOSE_SUB_BG_EXT_PLTT:
        apply32(r.sub.dispcnt, DISPCNT_BG_EXT_PLTT);
        break;
    case GX_VRAM_PURPOSE_SUB_OBJ_EXT_PLTT:
        apply32(r.sub.dispcnt, DISPCNT_OBJ_EXT_PLTT);
        break;
    case GX_VRAM_PURPOSE_TEX:
        apply16(r.disp3dcnt, DISP3DCNT_TEXTURE_ON);
        // Cleared whether the texture bit goes on or off.
        r.disp3dcnt &= static_cast<u16>(~DISP3DCNT_BITS_12_13);
        break;
    case GX_VRAM_PURPOSE_CLEAR_IMAGE:
        apply16(r.disp3dcnt, DISP3DCNT_CLEAR_IMAGE);
        break;
    default:
        break;
    }
}

// What the 3D renderer and the rasteriser are told of a purpose's banks.
void ReportMask(GxVramPurpose purpose, u32 mask)
{
    if (purpose == GX_VRAM_PURPOSE_TEX) {
        SIM_SetTextureImageBanks(mask);
    } else if (purpose == GX_VRAM_PURPOSE_TEX_PLTT) {
        SIM_SetTexturePaletteBanks(mask);
    }
}

u32 SetLcdc(u32 mask)
{
    u32 previous = sMasks[GX_VRAM_PURPOSE_LCDC];
    // Only adds to the pool; Assign takes banks out again. Other purposes' masks are not touched,
    // so GX_ResetBankFor clears its own before coming here.
    sMasks[GX_VRAM_PURPOSE_LCDC] = static_cast<u16>(previous | mask);
    FillControls(mask, VRAMCNT_ENABLE);
    // The CPU may write these banks directly from now on.
    Reg_NoteBanksWritten(mask);
    return previous;
}

// The common assignment; controls is null for a mask that is not accepted.
void Assign(GxVramPurpose purpose, u32 mask, const Controls *controls)
{
    u16 &lcdc = sMasks[GX_VRAM_PURPOSE_LCDC];
    // Old banks go in before the new mask comes out, so a bank held both before and after does not
    // stay in the pool: texture A+B changing to B+C adds only A. This must precede the next line,
    // which overwrites the old mask.
    lcdc = static_cast<u16>((lcdc | sMasks[purpose]) & ~mask);
    // Recorded even for a mask the purpose does not accept, for which no new control values are
    // written.
    sMasks[purpose] = static_cast<u16>(mask);
    if (mask == 0) {
        SetPurposeBit(purpose, false);
    } else if (controls) {
        WriteControls(mask, *controls);
        SetPurposeBit(purpose, true);
    } else if (purpose == GX_VRAM_PURPOSE_TEX) {
        SetPurposeBit(purpose, true);
    }
    ReportMask(purpose, mask);
    if (purpose == GX_VRAM_PURPOSE_BG_EXT_PLTT) {
        // GX_ResetBankFor leaves this value alone, so it still names the banks while a load
        // bracket has them.
        MainBgExtPaletteBanks = static_cast<u16>(mask);
    }
    // The pool no longer holds any bank of mask, so this cannot undo WriteControls.
    FillControls(lcdc, VRAMCNT_ENABLE);
}

bool LookUpSplit(u32 efgMask, u32 abcdMask, Controls &controls)
{
    // Four banks counted from offset 1 would need offset 4, beyond the 0 to 3 that the tables use.
    if ((efgMask & ~kEfg) != 0 || (abcdMask & ~kAbcd) != 0 || abcdMask == kAbcd) {
        return false;
    }
    if (efgMask != 0 && !FindInList(List(kEfgMasks), efgMask, kPurposes[GX_VRAM_PURPOSE_BG].value, controls)) {
        return false;
    }
    // Offset 0 is left for E-G: E with A+B puts E at 0, A at 1 and B at 2.
    ControlsInLetterOrder(abcdMask, kPurposes[GX_VRAM_PURPOSE_BG].value, 1, controls);
    // With both empty there is nothing to write, and Assign releases the purpose.
    return efgMask != 0 || abcdMask != 0;
}

} // namespace

void GX_ResetBankState()
{
    // Masks and controls are cleared without unlocking banks or reporting to the renderer.
    for (u16 &mask : sMasks) {
        mask = 0;
    }
    MainBgExtPaletteBanks = 0;
    for (u8 &control : DisplayRegisters.vramcnt) {
        control = 0;
    }
}

u32 GX_SetBankFor(GxVramPurpose purpose, u32 mask)
{
    if (purpose == GX_VRAM_PURPOSE_LCDC) {
        // LCDC is the pool itself: the mask is added to it and nothing is looked up.
        return SetLcdc(mask);
    }
    u32 previous = sMasks[purpose];
    Controls controls = {};
    bool accepted = LookUp(purpose, mask, controls);
    Assign(purpose, mask, accepted ? &controls : nullptr);
    return previous;
}

u32 GX_TrySetBankFor(GxVramPurpose purpose, u32 mask)
{
    // Locking comes first, so a refused call leaves the assignment as it was. The result is 0 or
    // 1, not the previous mask.
    if (!OS_TryLockVram(mask, GX_VRAM_LOCK_ID)) {
        return 0;
    }
    GX_SetBankFor(purpose, mask);
    return 1;
}

u32 GX_ResetBankFor(GxVramPurpose purpose)
{
    if (purpose == GX_VRAM_PURPOSE_LCDC) {
        return sMasks[GX_VRAM_PURPOSE_LCDC];
    }
    u32 previous = sMasks[purpose];
    SetPurposeBit(purpose, false);
    // Zeroed before the pool gains the banks, so that they are not recorded under both.
    sMasks[purpose] = 0;
    ReportMask(purpose, 0);
    SetLcdc(previous);
    return previous;
}

u32 GX_DisableBankFor(GxVramPurpose purpose)
{
    u32 previous = sMasks[purpose];
    if (purpose != GX_VRAM_PURPOSE_LCDC) {
        SetPurposeBit(purpose, false);
        ReportMask(purpose, 0);
    }
    // Unlike a reset, this does not put the banks in the pool: their controls become 0 and the
    // lock is given up.
    FillControls(previous, 0);
    OS_UnlockVram(previous, GX_VRAM_LOCK_ID);
    sMasks[purpose] = 0;
    return previous;
}

u32 GX_GetBankFor(GxVramPurpose purpose)
{
    return sMasks[purpose];
}

u32 GX_GetSizeOf(GxVramPurpose purpose)
{
    return GX_GetSizeOfBanks(sMasks[purpose]);
}

u32 GX_GetSizeOfBanks(u32 mask)
{
    u32 size = 0;
    for (int bank = 0; bank < VRAM_BANK_COUNT; ++bank) {
        // Bits beyond the last bank add nothing.
        if (mask & 1u << bank) {
            size += VRAM_BANK_SIZES[bank];
        }
    }
    return size;
}

void GX_SetBankForBgSplit(u32 efgMask, u32 abcdMask)
{
    Controls controls = {};
    bool accepted = LookUpSplit(efgMask, abcdMask, controls);
    Assign(GX_VRAM_PURPOSE_BG, efgMask | abcdMask, accepted ? &controls : nullptr);
}

u32 GX_TrySetBankForBgSplit(u32 efgMask, u32 abcdMask)
{
    // Both groups are locked together, before either is assigned.
    if (!OS_TryLockVram(efgMask | abcdMask, GX_VRAM_LOCK_ID)) {
        return 0;
    }
    GX_SetBankForBgSplit(efgMask, abcdMask);
    return 1;
}

u32 GX_GetLastBgExtPlttMask()
{
    return MainBgExtPaletteBanks;
}
