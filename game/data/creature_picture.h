#pragma once
// Which files make one creature picture: the archive, its character and
// palette members, whether the spot pattern applies and the personality
// value that places the spots. The picture-template builder fills it from
// species, gender, face, shiny flag, form and personality; the picture
// services only copy and read it.
#include "zul/types.h"

enum CreaturePictureArchive : u16 {
    CREATURE_PICTURE_ARCHIVE_ORDINARY = 4,
    CREATURE_PICTURE_ARCHIVE_FORMS = 117,  // forms and eggs
};

struct CreaturePictureSpec {
    u16 archive;
    u16 characterMember;
    u16 paletteMember;
    u16 spotSpecies;  // the species number when the spot pattern applies, else 0
    u8 unused;
    u32 personality;
};
