#pragma once

#include <QString>

class CodeDatabase;
class Fixture;

// The codes the decoder, batch window and query page tests decode against.
namespace DecoderCodes {

// A few codes of three brands: enough for longest match, position, type choice and old codes.
void populate(Fixture& fx);

// The brand's id, 0 for an empty name.
int brandId(CodeDatabase& db, const QString& name);

} // namespace DecoderCodes
