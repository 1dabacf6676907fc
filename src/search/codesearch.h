#pragma once

#include "foundcode.h"

#include <QString>
#include <optional>
#include <vector>

class SqliteDatabase;

// Finds codes by how they are written: the key as the user typed it is cleaned, then matched
// against the codes, whole or in part, of every brand or one. Also tells which keys are no
// search at all, which go to the meaning index and which look like a whole designation.
class CodeSearch
{
public:
    enum class Mode { Fuzzy, Exact };
    static constexpr int MaxKeyLength = 100;

    // Leading and trailing blanks and control characters removed.
    static QString trimKey(const QString& text);
    // The key as it is searched: compatibility forms folded to ASCII, blanks, control
    // characters and the separators - / . removed at both ends.
    static QString normaliseKey(const QString& text);
    // True for a text that, once trimmed, is not empty and made only of "%".
    static bool isOnlyWildcards(const QString& text);
    // A key that is more than one code, worth offering to decode when the search finds nothing.
    static bool looksLikeDesignation(const QString& key);
    // A key worth searching by meaning (MeaningIndex): one that holds Chinese characters.
    static bool isMeaningKey(const QString& key);
    // The key as a LIKE pattern (escape character \) that matches it literally.
    static QString likeLiteral(const QString& key);

    explicit CodeSearch(SqliteDatabase& db);

    // The codes that match a normalised key, of one brand or of all (nullopt), in display order.
    // Fuzzy: codes that contain the key, those equal to it first, then those that begin with it.
    // Exact: the whole code, give or take a separator at its ends ("4T" finds "4T-"). Either
    // way ASCII case does not count and % and _ are plain characters.
    std::vector<FoundCode> find(const QString& key, Mode mode, std::optional<int> brand);
    // What the page shows before any search: 100 codes at random, in random order; of one
    // brand when the page remembers one.
    std::vector<FoundCode> firstList(std::optional<int> brand = std::nullopt);

private:
    SqliteDatabase& m_db;
};
