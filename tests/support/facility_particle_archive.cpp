/*
 * Builds a particle file from equal copies of one basic definition, and writes a list of such
 * files as an archive.
 */
#include "support/facility_particle_archive.h"

#include "game/graphics/particles/particle_file.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/particle_file_builder.h"

namespace test {

std::vector<u8> FacilityParticleMember(u32 emitters, u16 duration, u16 lifetime)
{
    std::vector<ParticleDefinitionSpec> specs;
    for (u32 i = 0; i < emitters; ++i) {
        ParticleDefinitionSpec spec = BasicParticleDefinition();
        // Or-ing the flag in keeps whatever flags the basic definition already sets.
        spec.base.flags |= PARTICLE_DEF_ONE_SHOT;
        spec.base.duration = duration;
        spec.base.lifetime = lifetime;
        specs.push_back(spec);
    }
    // The file holds one texture, however many emitters it defines.
    return BuildParticleFile(specs, { DiscTexture(1, 1, 0x03FF) }).bytes;
}

void WriteFacilityParticleArchive(const std::vector<std::vector<u8>> &members)
{
    WriteDataFile(Archive_GetPath(157), BuildArchive(members));
}

} // namespace test
