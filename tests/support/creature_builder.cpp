#include "support/creature_builder.h"

namespace test {

CreatureRecord MakeCreature(const CreatureValues &values)
{
    CreatureRecord creature {};
    Creature_SetValue(&creature, CREATURE_VALUE_PERSONALITY, values.personality);
    Creature_SetValue(&creature, CREATURE_VALUE_SPECIES, values.species);
    Creature_SetValue(&creature, CREATURE_VALUE_LANGUAGE, values.language);
    Creature_SetValue(&creature, CREATURE_VALUE_GENDER, values.gender);
    Creature_SetValue(&creature, CREATURE_VALUE_FORM, values.form);
    return creature;
}

} // namespace test
