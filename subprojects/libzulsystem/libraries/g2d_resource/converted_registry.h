#pragma once
// The registries of records built on the C heap, each pairing a record with
// the address of the variable that holds it.
#include "g2d_resource/g2d_records.h"

namespace g2d {

enum RegistryKind {
    REGISTRY_ANIM_BANKS,
    REGISTRY_CELL_BANKS,
    REGISTRY_CHARACTER_DATA,
    REGISTRY_MULTI_CELL_BANKS,
    REGISTRY_KIND_COUNT
};

// A full registry leaves the record unregistered (never released) and says
// so in the debug log, once until an entry frees up.
void Registry_Add(RegistryKind kind, void *holder, void *record);

// The C-heap parts of each record kind, freed on release.
void FreeCharacterData(CharacterData *record);
void FreeCellBank(CellBank *bank);
void FreeAnimBank(AnimBank *bank);
void FreeMultiCellBank(MultiCellBank *bank);

} // namespace g2d
