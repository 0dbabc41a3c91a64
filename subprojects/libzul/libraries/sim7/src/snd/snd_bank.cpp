/*
 * Looks up the note definition that an instrument bank held in memory gives for a program and key.
 * The program picks a four-byte record, whose type leads straight to a definition or through a
 * table of regions chosen by key. Offsets are checked against the file size before the bytes there
 * are read, and a failed check ends the lookup with false.
 */
#include "sim7/src/snd/snd_driver.h"

namespace {

constexpr u32 kInstrumentCount = 0x38;
constexpr u32 kInstruments = 0x3C;
constexpr u32 kInstrumentSize = 4;
constexpr u32 kNoteDefSize = 10;
constexpr u32 kRegionSize = 2 + kNoteDefSize;
constexpr u8 kDrumSet = 16;
constexpr u8 kSplit = 17;
constexpr u32 kSplitKeys = 8;

u16 U16(const u8 *p)
{
    return static_cast<u16>(p[0] | (p[1] << 8));
}

bool Fits(const SndFileData &file, u64 offset, u64 size)
{
    // Subtracting only after the first comparison keeps a huge offset from wrapping round and
    // passing.
    return offset <= file.size && size <= file.size - offset;
}

bool ReadNoteDef(const SndFileData &file, u64 offset, u8 type, SndNoteDef *note)
{
    if (type < SND_NOTE_WAVE || type > SND_NOTE_NOISE || !Fits(file, offset, kNoteDefSize)) {
        return false;
    }
    const u8 *p = file.bytes + offset;
    *note = { type, U16(p), U16(p + 2), p[4], p[5], p[6], p[7], p[8], p[9] };
    return true;
}

bool ReadRegion(const SndFileData &file, u64 offset, SndNoteDef *note)
{
    // The type sits in the first of the two bytes ahead of the definition, so the whole region is
    // checked before that byte is read.
    return Fits(file, offset, kRegionSize) && ReadNoteDef(file, offset + 2, file.bytes[offset], note);
}

} // namespace

bool SndBank_FindNote(const SndFileData &bank, u32 program, u32 key, SndNoteDef *note)
{
    // A size of 0 at the end of the header is enough to prove the four count bytes before it
    // readable.
    if (bank.bytes == nullptr || !Fits(bank, kInstruments, 0)) {
        return false;
    }
    const u8 *count = bank.bytes + kInstrumentCount;
    u64 instruments = count[0] | (count[1] << 8) | (count[2] << 16) | (static_cast<u32>(count[3]) << 24);
    u64 record = kInstruments + static_cast<u64>(program) * kInstrumentSize;
    if (program >= instruments || !Fits(bank, record, kInstrumentSize)) {
        return false;
    }
    u8 type = bank.bytes[record];
    u32 offset = U16(bank.bytes + record + 1);
    if (type >= SND_NOTE_WAVE && type <= SND_NOTE_NOISE) {
        return ReadNoteDef(bank, offset, type, note);
    }
    if (type == kDrumSet) {
        if (!Fits(bank, offset, 2)) {
            return false;
        }
        u8 low = bank.bytes[offset];
        u8 high = bank.bytes[offset + 1];
        if (key < low || key > high) {
            return false;
        }
        // With low 36, key 38 takes the third region, 26 bytes past the table's start.
        return ReadRegion(bank, offset + 2 + static_cast<u64>(key - low) * kRegionSize, note);
    }
    if (type == kSplit) {
        if (!Fits(bank, offset, kSplitKeys)) {
            return false;
        }
        // The regions in order of their end keys; a 0 ends the list.
        for (u32 i = 0; i < kSplitKeys && bank.bytes[offset + i] != 0; i++) {
            if (key <= bank.bytes[offset + i]) {
                // With end keys 59, 127, 0, key 60 passes the first and takes region 1, 20 bytes
                // past the table's start.
                return ReadRegion(bank, offset + kSplitKeys + static_cast<u64>(i) * kRegionSize, note);
            }
        }
        return false;
    }
    return false;
}
