// The File menu's locus listing: asks for a name and writes the listing
// (its format is in formats/listing.h).
#pragma once

#include <string>
#include <vector>

#include "formats/listing.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace tarq {

// Asks for a name and writes the listing of the last calculation.
// Changes no state.
void WriteLocusListing(Platform& p, const ProgramState& state);

}  // namespace tarq
