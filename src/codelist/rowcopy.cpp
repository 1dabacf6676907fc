/*
 * Builds the tab-separated lines that stand for list rows and reads the explanations that go into
 * them. Explanations come from the database encrypted and are opened with its keys, one record at
 * a time or in batches. rowLine() joins one row, and decodingTable() stacks such lines under a
 * designation and the captions.
 */
#include "rowcopy.h"

#include "codedetailspanel.h"
#include "data/codedatabase.h"
#include "data/protectedtext.h"
#include "data/spreadsheettext.h"
#include "data/sqlitedatabase.h"

#include <algorithm>

namespace RowCopy {

namespace {

    // One cell of a row pasted into a spreadsheet: on one line, and kept text as exports keep it.
    QString cell(const QString& text)
    {
        return SpreadsheetText::copiedCell(text);
    }

} // namespace

QString storedExplanation(CodeDatabase& db, const CodeListRow& row)
{
    if (row.idSuffix == 0)
        return QString();
    const CodeDetails details = readCodeDetails(db, row.idSuffix);
    return tryDecryptDescription(details.storedExplanation, db.keys())
        .value_or(QString::fromUtf16(UnreadableDescription));
}

QHash<qint64, QString> storedExplanations(CodeDatabase& db, const QList<qint64>& ids)
{
    QList<qint64> wanted;
    for (const qint64 id : ids) {
        if (id != 0)
            wanted << id;
    }
    // Sorting brings equal ids together, which std::unique needs to drop the repeats.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    QHash<qint64, QString> texts;
    // Each id takes a bound parameter, and SQLite limits those per statement. 1200 distinct ids
    // run as 500, 500 and 200.
    constexpr qsizetype Chunk = 500;
    for (qsizetype first = 0; first < wanted.size(); first += Chunk) {
        const qsizetype count = std::min(Chunk, wanted.size() - first);
        QStringList marks;
        for (qsizetype k = 0; k < count; ++k)
            marks << QStringLiteral("?");
        auto stmt = db.connection().prepare(
            QStringLiteral("SELECT id_suffix, descriptions FROM t_suffixs WHERE id_suffix IN (%1)").arg(marks.join(u',')));
        // Parameters count from 1 in every statement: in the second chunk wanted[500] binds to
        // parameter 1.
        for (qsizetype k = 0; k < count; ++k)
            stmt.bindInt64(int(k + 1), wanted[first + k]);
        while (stmt.step() == SqliteRowAvailable) {
            texts.insert(stmt.columnInt64(0),
                tryDecryptDescription(stmt.columnText(1), db.keys())
                    .value_or(QString::fromUtf16(UnreadableDescription)));
        }
    }
    return texts;
}

QString rowLine(const CodeListRow& row, const QString& explanation)
{
    // The order has to match the captions in headerLine(), or the columns shift against their
    // titles.
    const QString fields[] = { row.code, row.brand, row.position, row.category, row.bearingType, explanation };
    QStringList cells;
    for (const QString& field : fields)
        cells << cell(field);
    return cells.join(u'\t');
}

QString headerLine()
{
    return QStringLiteral("代码\t品牌\t位置\t代码归类\t产品分类\t说明");
}

QString decodingTable(const QString& designation, const QList<CodeListRow>& rows, const QStringList& explanations)
{
    QStringList lines { cell(designation), headerLine() };
    // value(k) gives an empty explanation when the list is shorter than rows. Two parts make four
    // lines in all, the last one also ended by a line break.
    for (qsizetype k = 0; k < rows.size(); ++k)
        lines << rowLine(rows[k], explanations.value(k));
    return lines.join(u'\n') + u'\n';
}

} // namespace RowCopy
