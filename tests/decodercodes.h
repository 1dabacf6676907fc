#pragma once

#include "fixture.h"

// The codes the decoder's tests and the command line's tests read: SKF, NSK, FAG, NTN and old
// national codes, with one explanation that does not decode and one holding terminal controls.
void populateDecoderCodes(Fixture& fx);
