#pragma once
// The sound archive: one file holding the info tables (sequences, sequence
// archives, banks, wave archives, players) and the files they name. Open
// reads and checks the header, the info block and the file table; every
// record and file is checked against them where it is looked up, so no
// lookup reads outside the file. Files load whole on first use and stay
// until the archive closes. Game thread only.
#include "sim7/src/snd/snd_driver.h"
#include "zul/types.h"

struct SndArcSequenceInfo {
    u16 fileId;
    u16 unknown;
    u16 bank;
    u8 volume;
    u8 channelPriority;
    u8 playerPriority;
    u8 player;
};

struct SndArcPlayerInfo {
    u16 maxSequences;
    u16 channelMask;
};

// The info tables, in the order of their offsets.
enum SndArcTable : u32 {
    SND_ARC_TABLE_SEQUENCE = 0,
    SND_ARC_TABLE_SEQUENCE_ARCHIVE = 1,
    SND_ARC_TABLE_BANK = 2,
    SND_ARC_TABLE_WAVE_ARCHIVE = 3,
    SND_ARC_TABLE_PLAYER = 4,
};

// False when the file is no sound archive or its blocks lie outside it
// (the archive is then closed).
bool SndArc_Open(const char *path);
// Forgets the archive and its loaded files; the caller has stopped every
// sequence that reads them. Once a bank has been loaded, every channel is
// silenced first, so that no note still fading reads a freed wave.
void SndArc_Close();
bool SndArc_IsOpen();

// Records of a table; 0 when the table is missing.
u32 SndArc_GetRecordCount(SndArcTable table);
// The record's bytes, or null when the id has no record or the record does
// not fit the info block.
const u8 *SndArc_GetRecord(SndArcTable table, u32 id, u32 size);

bool SndArc_GetSequenceInfo(u32 id, SndArcSequenceInfo *info);
bool SndArc_GetPlayerInfo(u32 player, SndArcPlayerInfo *info);
// A sequence archive's file id; false without a record.
bool SndArc_GetSequenceArchiveFile(u32 id, u32 *fileId);

// The whole file, loaded on first use; null when the id is outside the file
// table or its bytes lie outside the archive.
const u8 *SndArc_LoadFile(u32 fileId, u32 *size);

// A sequence's bytecode, checked: null when it has no record or its file is
// no sequence file. The data stays while the archive is open.
const SndSequenceData *SndArc_LoadSequence(u32 id, SndArcSequenceInfo *info);
// Entry index of a sequence archive: its bytecode, the entry's start in it
// and its record (file id = the archive's).
const SndSequenceData *SndArc_LoadSequenceArchiveEntry(u32 id, u32 index, u32 *offset, SndArcSequenceInfo *info);

// A bank with the wave archives of its four slots, for a prepare command:
// null when it has no record or its file is no bank. A slot whose archive
// is missing or no wave archive is left empty (its notes are silent). The
// data stays while the archive is open.
const SndBankData *SndArc_LoadBank(u32 id);
