#pragma once

#include <QString>
#include <memory>

class CodeDatabase;
class Fixture;

// The codes the decoder, batch window and query page tests decode against.
namespace DecoderCodes {

// SKF, NSK, FAG, NTN and old national codes, with one explanation that does not decode and one
// holding terminal controls: enough for longest match, position, type choice and old codes.
void populate(Fixture& fx);

// A fixture with those codes, open for the program's data module.
std::unique_ptr<Fixture> openFixture();

// The brand's id, 0 for an empty name.
int brandId(CodeDatabase& db, const QString& name);

} // namespace DecoderCodes
