#pragma once
// The data the trade film reads, into the working directory: the creature
// kinds (every kind the flip flag given) and the sprite list's default
// animation file. Scene archives are added by the scenes' own builders.
#include "support/archive_builder.h"
#include "support/creature_data_tree.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"

namespace test {

inline void WriteTradeAnimData(bool noFlip = false)
{
    SpeciesFields fields;
    fields.noFlip = noFlip;
    WriteCreatureDataTree(fields);
    AnimBankDesc anims;
    anims.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    WriteDataFile("data/clact_default.NANR", G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)));
}

} // namespace test
