#pragma once

#include <QString>
#include <QStringList>

// Builds Kelvarion.db, deployment.ini and images/ in an output directory from the
// human-readable source data (codes.tsv and/or codes/*.tsv, tips.tsv, meta.tsv).
namespace SampleBuilder {

struct Summary
{
    int codes = 0;
    int brands = 0;
    int tips = 0;
    int pictures = 0;
    int keyedCodes = 0; // codes that carry a feature key
};

Summary build(const QString& sourceDir, const QString& outputDir);

// The files that hold the codes, in the order they are read; empty when there are none.
QStringList codeFiles(const QString& sourceDir);

} // namespace SampleBuilder
