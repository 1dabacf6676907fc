#pragma once

#include <QString>
#include <memory>

class BatchDecodeWindow;
class CodeDatabase;
class Fixture;
class QAbstractItemView;

// The codes the decoder, batch window and query page tests decode against.
namespace DecoderCodes {

// SKF, NSK, FAG, NTN and old national codes, with one explanation that does not decode and one
// holding terminal controls: enough for longest match, position, type choice and old codes.
void populate(Fixture& fx);

// A fixture with those codes, open for the program's data module.
std::unique_ptr<Fixture> openFixture();

// The brand's id, 0 for an empty name.
int brandId(CodeDatabase& db, const QString& name);

// Runs the event loop until the window's reading or decoding has ended; false after a minute.
bool finishes(BatchDecodeWindow& form);

// A cell's text as a table view shows it.
QString cellText(const QAbstractItemView* view, int row, int column);

} // namespace DecoderCodes
