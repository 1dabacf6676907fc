#include "samplebuilder.h"

#include "attachment_art.h"
#include "data/deploymentsettings.h"
#include "data/errors.h"
#include "data/protectedtext.h"
#include "databasebuilder.h"
#include "protect.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QStringDecoder>
#include <QUuid>
#include <algorithm>

namespace {

struct Table
{
    QStringList header;
    QList<QStringList> rows;
    QList<int> lineNumbers; // of each row, for messages
    QStringList rowFiles; // of each row, for messages
    QString fileName;

    int column(const QString& name) const
    {
        const int index = int(header.indexOf(name));
        if (index < 0)
            throw AppError(QStringLiteral("%1:1: no column %2").arg(fileName, name));
        return index;
    }
};

// Collects every fault of the source data so one run names them all; the build stops before it
// writes anything when there is one.
class Faults
{
public:
    void add(const QString& file, int line, const QString& reason) { m_faults.append({ file, line, reason }); }
    // In file and line order, whichever check found them.
    void throwIfAny()
    {
        if (m_faults.isEmpty())
            return;
        std::stable_sort(m_faults.begin(), m_faults.end(),
            [](const Fault& a, const Fault& b) { return a.file != b.file ? a.file < b.file : a.line < b.line; });
        QStringList lines;
        for (const Fault& fault : std::as_const(m_faults))
            lines << QStringLiteral("%1:%2: %3").arg(fault.file).arg(fault.line).arg(fault.reason);
        throw AppError(lines.join(QLatin1Char('\n')));
    }

private:
    struct Fault
    {
        QString file;
        int line;
        QString reason;
    };
    QList<Fault> m_faults;
};

Table readTsv(const QString& path, Faults& faults, const QString& name = QString())
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("cannot read %1").arg(path));
    Table table;
    table.fileName = name.isEmpty() ? QFileInfo(path).fileName() : name;
    const QList<QByteArray> lines = file.readAll().split('\n');
    int lineNo = 0;
    for (const QByteArray& bytes : lines) {
        ++lineNo;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = utf8.decode(bytes);
        if (utf8.hasError()) {
            faults.add(table.fileName, lineNo, QStringLiteral("text is not UTF-8"));
            continue;
        }
        if (lineNo == 1 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (table.header.isEmpty()) {
            table.header = fields;
            continue;
        }
        if (fields.size() != table.header.size()) {
            faults.add(table.fileName, lineNo,
                QStringLiteral("%1 columns, expected %2").arg(fields.size()).arg(table.header.size()));
            continue;
        }
        QStringList trimmed;
        for (const QString& field : fields)
            trimmed << field.trimmed();
        table.rows << trimmed;
        table.lineNumbers << lineNo;
        table.rowFiles << table.fileName;
    }
    if (table.header.isEmpty())
        faults.add(table.fileName, 1, QStringLiteral("no header line"));
    return table;
}

// All code files as one table; messages name each row's own file.
Table readCodes(const QDir& source, Faults& faults)
{
    const QStringList files = SampleBuilder::codeFiles(source.path());
    if (files.isEmpty())
        throw AppError(QStringLiteral("no codes.tsv and no codes/*.tsv in %1").arg(source.path()));

    Table all;
    for (const QString& path : files) {
        const Table part = readTsv(path, faults, source.relativeFilePath(path));
        if (all.header.isEmpty()) {
            all.header = part.header;
            all.fileName = part.fileName;
        } else if (!part.header.isEmpty() && part.header != all.header) {
            faults.add(part.fileName, 1, QStringLiteral("header differs from %1").arg(all.fileName));
            continue;
        }
        all.rows += part.rows;
        all.lineNumbers += part.lineNumbers;
        all.rowFiles += part.rowFiles;
    }
    return all;
}

// Every code row must be complete, placed, unique and its picture drawable; a faulty row would
// otherwise land in the database as an empty name or a second copy of a code.
void checkCodes(const Table& codes, Faults& faults)
{
    const QStringList required { QStringLiteral("brand"), QStringLiteral("code"), QStringLiteral("position"),
        QStringLiteral("category"), QStringLiteral("bearing_type"), QStringLiteral("source"),
        QStringLiteral("explanation") };
    QList<int> columns;
    for (const QString& name : required)
        columns << codes.column(name);
    const int cPicture = codes.column(QStringLiteral("picture"));
    const int cBrand = columns.at(0), cCode = columns.at(1), cPosition = columns.at(2), cType = columns.at(4);
    const QStringList positions { QStringLiteral("前缀"), QStringLiteral("后缀"), QStringLiteral("未知") };
    const QStringList pictures = attachmentPictureKinds();

    struct Place
    {
        QString file;
        int line;
    };
    QHash<QString, Place> seen; // brand/code/position/bearing type -> where it first appears
    for (qsizetype r = 0; r < codes.rows.size(); ++r) {
        const QStringList& row = codes.rows.at(r);
        const int line = codes.lineNumbers.at(r);
        const QString& file = codes.rowFiles.at(r);
        for (qsizetype k = 0; k < required.size(); ++k) {
            if (row.at(columns.at(k)).isEmpty())
                faults.add(file, line, QStringLiteral("empty %1").arg(required.at(k)));
        }
        const QString& position = row.at(cPosition);
        if (!position.isEmpty() && !positions.contains(position))
            faults.add(file, line, QStringLiteral("unknown position \"%1\"").arg(position));
        const QString& picture = row.at(cPicture);
        if (!picture.isEmpty() && !pictures.contains(picture))
            faults.add(file, line, QStringLiteral("picture \"%1\" does not exist").arg(picture));

        const QString key
            = QStringList { row.at(cBrand), row.at(cCode), position, row.at(cType) }.join(QLatin1Char('\t'));
        const auto first = seen.constFind(key);
        if (first != seen.constEnd()) {
            const QString where = first->file == file ? QString::number(first->line)
                                                      : QStringLiteral("%1:%2").arg(first->file).arg(first->line);
            faults.add(file, line,
                QStringLiteral("duplicate of line %1 (%2 %3 %4 %5)")
                    .arg(where, row.at(cBrand), row.at(cCode), position, row.at(cType)));
        } else {
            seen.insert(key, { file, line });
        }
    }
}

// Inserts the distinct values of one column, in collation order, and gives name -> key.
QHash<QString, int> insertReferences(
    SqliteDatabase& db, const QString& table, const Table& codes, const QString& column)
{
    const int index = codes.column(column);
    QStringList names;
    for (const QStringList& row : codes.rows) {
        if (!names.contains(row.at(index)))
            names << row.at(index);
    }
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    std::sort(names.begin(), names.end(), collator);
    QHash<QString, int> ids;
    for (const QString& name : names)
        ids.insert(name, DatabaseBuilder::insertReference(db, table, name));
    return ids;
}

// Same code, same picture name on every build, so rebuilding leaves no stray files.
QString pictureGuid(const QString& brand, const QString& code, const QString& position)
{
    static const QUuid ns(QStringLiteral("{6b1f3c1e-4a57-4f0e-9d2c-1f6a0f7d9b31}"));
    return QUuid::createUuidV5(ns, QStringLiteral("%1/%2/%3").arg(brand, code, position))
        .toString(QUuid::WithoutBraces)
        .toUpper();
}

void replaceFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    QFile file(from);
    if (!file.rename(to))
        throw AppError(QStringLiteral("cannot move %1 to %2: %3").arg(from, to, file.errorString()));
}

} // namespace

namespace SampleBuilder {

// The codes sit in codes.tsv, in codes/*.tsv (one file per maker, so each can be edited on its
// own), or both; read in that order, the folder's files by name, so ids stay stable between builds.
QStringList codeFiles(const QString& sourceDir)
{
    const QDir source(sourceDir);
    QStringList files;
    if (source.exists(QStringLiteral("codes.tsv")))
        files << source.filePath(QStringLiteral("codes.tsv"));
    const QDir folder(source.filePath(QStringLiteral("codes")));
    for (const QString& name : folder.entryList({ QStringLiteral("*.tsv") }, QDir::Files, QDir::Name))
        files << folder.filePath(name);
    return files;
}

Summary build(const QString& sourceDir, const QString& outputDir)
{
    const QDir source(sourceDir);
    Faults faults;
    const Table codes = readCodes(source, faults);
    const Table tips = readTsv(source.filePath(QStringLiteral("tips.tsv")), faults);
    const Table meta = readTsv(source.filePath(QStringLiteral("meta.tsv")), faults);
    checkCodes(codes, faults);
    const int cTip = tips.column(QStringLiteral("tips"));
    const int cOrigin = tips.column(QStringLiteral("origin"));
    QMap<QString, QString> metaValues;
    for (const QStringList& row : meta.rows)
        metaValues.insert(row.at(meta.column(QStringLiteral("key"))), row.at(meta.column(QStringLiteral("value"))));
    const QStringList settingKeys { QStringLiteral("PROMPT_BEFORE_EXIT"), QStringLiteral("PROMPT_UPDATE_DATABASE"),
        QStringLiteral("OPEN_QUERY_FORM_FIRST") };
    for (const QString& key : settingKeys) {
        if (!metaValues.contains(key))
            faults.add(meta.fileName, 1, QStringLiteral("no value for %1").arg(key));
    }
    faults.throwIfAny();

    QDir out(outputDir);
    if (!out.mkpath(QStringLiteral("images")))
        throw AppError(QStringLiteral("cannot create %1/images").arg(outputDir));

    const Protect::KeyMaterial keys = Protect::KeyMaterial::random();
    const DeploymentSettings deployment = keys.wrap();

    const QString dbPath = out.filePath(QStringLiteral("Kelvarion.db"));
    const QString iniPath = out.filePath(QLatin1String(Deployment::FileName));
    const QString newDb = dbPath + QStringLiteral(".new");
    const QString newIni = iniPath + QStringLiteral(".new");
    QFile::remove(newDb);
    QFile::remove(newIni);

    Summary summary;
    QSet<QString> pictureFiles;
    {
        auto db = DatabaseBuilder::createDatabase(newDb, keys.databasePassword);
        SqliteTransaction transaction(*db);
        const auto brands = insertReferences(*db, QStringLiteral("t_brands"), codes, QStringLiteral("brand"));
        const auto categories
            = insertReferences(*db, QStringLiteral("t_suffix_type"), codes, QStringLiteral("category"));
        const auto types
            = insertReferences(*db, QStringLiteral("t_product_type"), codes, QStringLiteral("bearing_type"));
        const auto sources = insertReferences(*db, QStringLiteral("t_suffix_origin"), codes, QStringLiteral("source"));
        summary.brands = int(brands.size());

        const int cBrand = codes.column(QStringLiteral("brand"));
        const int cCode = codes.column(QStringLiteral("code"));
        const int cPosition = codes.column(QStringLiteral("position"));
        const int cCategory = codes.column(QStringLiteral("category"));
        const int cType = codes.column(QStringLiteral("bearing_type"));
        const int cSource = codes.column(QStringLiteral("source"));
        const int cExplanation = codes.column(QStringLiteral("explanation"));
        const int cPicture = codes.column(QStringLiteral("picture"));
        for (const QStringList& row : codes.rows) {
            DatabaseBuilder::CodeRow code;
            code.code = row.at(cCode);
            code.descriptions = Protect::encryptText(row.at(cExplanation), keys.descriptionKey, AesKeyType::Bits256);
            code.brand = brands.value(row.at(cBrand));
            code.position = row.at(cPosition);
            code.suffixType = categories.value(row.at(cCategory));
            code.productType = types.value(row.at(cType));
            code.origin = sources.value(row.at(cSource));
            const QString kind = row.at(cPicture);
            if (!kind.isEmpty()) {
                const QImage picture = drawAttachmentPicture(kind);
                code.imageGuid = pictureGuid(row.at(cBrand), code.code, code.position);
                const QString file = code.imageGuid + QStringLiteral(".png");
                if (!picture.save(out.filePath(QStringLiteral("images/") + file), "PNG"))
                    throw AppError(QStringLiteral("cannot write picture %1").arg(file));
                pictureFiles.insert(file);
            }
            DatabaseBuilder::insertCode(*db, code);
            ++summary.codes;
        }
        summary.pictures = int(pictureFiles.size());

        auto company = db->prepare(
            QStringLiteral("INSERT INTO t_company (company_name, tel, qq, email, web) VALUES (?, ?, ?, ?, ?);"));
        const QStringList companyKeys { QStringLiteral("company_name"), QStringLiteral("tel"), QStringLiteral("qq"),
            QStringLiteral("email"), QStringLiteral("web") };
        for (int k = 0; k < companyKeys.size(); ++k)
            company.bindText(k + 1, metaValues.value(companyKeys.at(k)));
        company.step();

        auto version = db->prepare(QStringLiteral("INSERT INTO t_version (release_date) VALUES (?);"));
        version.bindText(1, metaValues.value(QStringLiteral("release_date")));
        version.step();

        for (const QStringList& row : tips.rows) {
            auto tip = db->prepare(QStringLiteral("INSERT INTO t_tips (tips, tips_origin) VALUES (?, ?);"));
            tip.bindText(1, row.at(cTip));
            tip.bindText(2, row.at(cOrigin));
            tip.step();
            ++summary.tips;
        }

        for (const QString& key : settingKeys)
            DatabaseBuilder::insertSetting(*db, key, metaValues.value(key));
        transaction.commit();
    }
    Deployment::save(newIni, deployment);

    // Check the result the way the program reads it before it replaces anything.
    {
        const DeploymentSettings loaded = Deployment::load(newIni);
        Deployment::setSettings(loaded);
        SqliteDatabase check;
        check.setDatabaseName(newDb);
        check.setPassword(DatabaseBuilder::passwordBytes(unwrapConstant(loaded.wrappedDatabasePassword)));
        check.open();
        auto stmt = check.prepare(QStringLiteral("SELECT descriptions FROM t_suffixs;"));
        int checked = 0;
        while (stmt.step() == SqliteRowAvailable) {
            if (decryptDescription(stmt.columnText(0)).isEmpty())
                throw AppError(QStringLiteral("an explanation does not decrypt"));
            ++checked;
        }
        if (checked != summary.codes)
            throw AppError(QStringLiteral("the new database does not hold every code"));
    }

    replaceFile(newDb, dbPath);
    replaceFile(newIni, iniPath);

    // Pictures of codes that are gone from the source data.
    const QDir images(out.filePath(QStringLiteral("images")));
    for (const QString& file : images.entryList({ QStringLiteral("*.png") }, QDir::Files)) {
        if (!pictureFiles.contains(file))
            QFile::remove(images.filePath(file));
    }
    return summary;
}

} // namespace SampleBuilder
