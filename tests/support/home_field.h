#pragma once
// A field system standing at home (map 415) on home's matrix, with a
// process block of its own, over the home data tree written into the
// working directory. Heap 11 must exist. Header-only, so that benchmarks
// use it too.
#include "game/field/map/map_header.h"
#include "game/field/map/map_matrix.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "support/map_data_builder.h"

namespace test {

struct HomeField {
    FieldProcessBlock block {};
    FieldSystem field {};
    Location location = LOCATION_HOME;

    void Make()
    {
        WriteFieldDataTree(HomeFieldDataTree());
        // Found again in this tree: an earlier test of the process may have
        // left other tables in use.
        MapHeader_LocateTables();
        block = FieldProcessBlock {};
        field = FieldSystem {};
        location = LOCATION_HOME;
        field.processBlock = &block;
        field.location = &location;
        field.mapMatrix = MapMatrix_NewFromHeap(HEAP_ID_FIELD);
        MapMatrix_Load(LOCATION_HOME.mapId, field.mapMatrix);
        field.bottomScreenKind = 1;
    }
};

} // namespace test
