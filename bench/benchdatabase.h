#pragma once

#include "databasebuilder.h"

#include <QString>

class QRandomGenerator;

// The benchmarks' database at publisher scale: 200,000 codes of 500 brands whose explanations
// are the sample data's own texts, so the rows have their real length. Building and encrypting
// it takes a while, so it is built once and kept in the system's temporary folder, in a folder
// named after Version; a change to what is built needs a new Version.
namespace BenchDatabase {

inline constexpr int CodeCount = 200000;
inline constexpr int BrandCount = 500;
inline constexpr int ProductTypeCount = 120;
inline constexpr int SuffixTypeCount = 150;
inline constexpr int OriginCount = 60;
inline constexpr const char* Version = "kelvarion-bench-v1";

// Codes containing these keys: every 100th code (2,000) and every 4th (50,000).
inline constexpr const char* SmallKey = "QX";
inline constexpr const char* LargeKey = "RS";

// The n-th code (from 1) with random brand, categories and an occasional picture. Only the two
// marked families contain the two search keys.
DatabaseBuilder::CodeRow rowFor(int n, QRandomGenerator& random, int brands, const QString& descriptions);

// The four reference lists, named 品牌1, 品牌2 ... and alike; ids from 1.
void insertReferences(SqliteDatabase& db, int brands);

// The folder holding Kelvarion.db and deployment.ini, built first when it is not there yet.
// `sampleDir` holds codes.tsv, whose explanations the codes take in turn.
QString ensure(const QString& sampleDir);

} // namespace BenchDatabase
