#pragma once

#include <QString>
#include <functional>
#include <vector>

class CodeDatabase;

// Finds codes by what they mean rather than how they are written: the key is looked for in the
// decrypted explanations and in the names of the code category, bearing type and source.
// The explanations are opened one at a time in memory; none is kept.
namespace MeaningSearch {

// True for a key worth searching by meaning: one that holds Chinese characters.
bool isMeaningKey(const QString& key);

// The ids of the matching codes, of one brand when brand > 0. `progress` is called every few
// hundred rows so that the window can stay responsive; it returns false to stop early.
std::vector<qint64> find(CodeDatabase& db, const QString& key, int brand, const std::function<bool()>& progress = {});

} // namespace MeaningSearch
