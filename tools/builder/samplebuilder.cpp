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
#include <QRegularExpression>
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

// The codes' row identity in messages and lookups: brand, code, position, bearing type.
QString codeIdentity(const QStringList& fields)
{
    return fields.join(QLatin1Char('\t'));
}

struct KeyedCode
{
    QString brand;
    QString code;
    QString bearingType;
    bool written = true;
};

// Codes that share a key must be able to stand for each other: every code needs a code of another
// maker for the same bearing type (a general code fits every type), and a key that no code writes
// can only name what is secondary or the normal state. Empty when the key is sound.
QString keyFault(const QString& key, const QString& role, const QList<KeyedCode>& codes)
{
    const QString general = QStringLiteral("通用");
    QStringList alone;
    for (const KeyedCode& code : codes) {
        const bool partner = std::any_of(codes.cbegin(), codes.cend(), [&](const KeyedCode& other) {
            return other.brand != code.brand
                && (other.bearingType == code.bearingType || other.bearingType == general || code.bearingType == general);
        });
        if (!partner)
            alone << QStringLiteral("%1 %2 (%3)").arg(code.brand, code.code, code.bearingType);
    }
    // One maker alone is reported on its own.
    QSet<QString> brands;
    for (const KeyedCode& code : codes)
        brands.insert(code.brand);
    if (!alone.isEmpty() && brands.size() > 1)
        return QStringLiteral("key %1: no other maker's code for the bearing type of %2")
            .arg(key, alone.join(QStringLiteral(", ")));
    const bool written = std::any_of(codes.cbegin(), codes.cend(), [](const KeyedCode& c) { return c.written; });
    if (!written && role != QLatin1String("secondary") && role != QLatin1String("normal"))
        return QStringLiteral("key %1 is written by no code, so only a secondary or normal key may name it").arg(key);
    return QString();
}

struct Features
{
    Table keys; // features.tsv
    Table codes; // equivalents.tsv
    bool present = false;
};

// features.tsv names every key once with its Chinese name and, for a key close to another but not
// equal, the other key and the difference; equivalents.tsv gives keys to codes. A wrong key would
// make a wrong equivalent, so every reference is checked here.
Features readFeatures(const QDir& source, const Table& codes, Faults& faults)
{
    Features features;
    const QString keyFile = source.filePath(QStringLiteral("features.tsv"));
    const QString codeFile = source.filePath(QStringLiteral("equivalents.tsv"));
    if (!QFile::exists(keyFile) && !QFile::exists(codeFile))
        return features;
    if (!QFile::exists(keyFile)) {
        faults.add(QStringLiteral("features.tsv"), 1, QStringLiteral("missing, equivalents.tsv needs it"));
        return features;
    }
    features.present = true;
    features.keys = readTsv(keyFile, faults);
    features.codes = QFile::exists(codeFile) ? readTsv(codeFile, faults) : Table();
    if (features.codes.fileName.isEmpty())
        features.codes.fileName = QStringLiteral("equivalents.tsv");

    const Table& keys = features.keys;
    const int cKey = keys.column(QStringLiteral("key")), cName = keys.column(QStringLiteral("name"));
    const int cNear = keys.column(QStringLiteral("near")), cDiff = keys.column(QStringLiteral("difference"));
    const int cRole = keys.column(QStringLiteral("role"));
    const QStringList roles { QStringLiteral("fit"), QStringLiteral("secondary"), QStringLiteral("normal"),
        QStringLiteral("implicit") };
    QHash<QString, QString> roleOf;
    static const QRegularExpression keyPattern(QStringLiteral("^[a-z][a-z0-9]*([.+][A-Za-z0-9-]+)*$"));
    QHash<QString, int> keyLines;
    for (qsizetype r = 0; r < keys.rows.size(); ++r) {
        const QStringList& row = keys.rows.at(r);
        const int line = keys.lineNumbers.at(r);
        const QString& key = row.at(cKey);
        if (!keyPattern.match(key).hasMatch())
            faults.add(keys.fileName, line, QStringLiteral("key \"%1\" is not of the form word.word").arg(key));
        else if (keyLines.contains(key))
            faults.add(keys.fileName, line, QStringLiteral("key %1 twice (line %2)").arg(key).arg(keyLines.value(key)));
        else
            keyLines.insert(key, line);
        if (row.at(cName).isEmpty())
            faults.add(keys.fileName, line, QStringLiteral("empty name"));
        if (row.at(cNear).isEmpty() != row.at(cDiff).isEmpty())
            faults.add(keys.fileName, line, QStringLiteral("near and difference go together"));
        if (!roles.contains(row.at(cRole)))
            faults.add(keys.fileName, line,
                QStringLiteral("role \"%1\" is not one of %2").arg(row.at(cRole), roles.join(QStringLiteral(", "))));
        roleOf.insert(key, row.at(cRole));
    }
    // A key with a close key may belong to one maker alone: its counterpart is then only named as close.
    QSet<QString> nearLinked;
    for (qsizetype r = 0; r < keys.rows.size(); ++r) {
        for (const QString& nearKey : keys.rows.at(r).at(cNear).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!keyLines.contains(nearKey.trimmed()))
                faults.add(keys.fileName, keys.lineNumbers.at(r), QStringLiteral("unknown near key \"%1\"").arg(nearKey));
            nearLinked << nearKey.trimmed() << keys.rows.at(r).at(cKey);
        }
    }

    if (features.codes.header.isEmpty())
        return features;
    QSet<QString> known;
    const QStringList identity { QStringLiteral("brand"), QStringLiteral("code"), QStringLiteral("position"),
        QStringLiteral("bearing_type") };
    for (const QStringList& row : codes.rows) {
        QStringList fields;
        for (const QString& column : identity)
            fields << row.at(codes.column(column));
        known.insert(codeIdentity(fields));
    }
    const Table& given = features.codes;
    QList<int> idColumns;
    for (const QString& column : identity)
        idColumns << given.column(column);
    const int cKeys = given.column(QStringLiteral("keys")), cWritten = given.column(QStringLiteral("written"));
    QHash<QString, int> codeLines;
    QHash<QString, QSet<QString>> brandsOfKey;
    QHash<QString, int> firstUse;
    QHash<QString, QList<KeyedCode>> codesOfKey;
    for (qsizetype r = 0; r < given.rows.size(); ++r) {
        const QStringList& row = given.rows.at(r);
        const int line = given.lineNumbers.at(r);
        QStringList fields;
        for (const int c : idColumns)
            fields << row.at(c);
        const QString id = codeIdentity(fields);
        if (!known.contains(id))
            faults.add(given.fileName, line, QStringLiteral("no code %1").arg(fields.join(QLatin1Char(' '))));
        if (codeLines.contains(id))
            faults.add(given.fileName, line, QStringLiteral("code given twice (line %1)").arg(codeLines.value(id)));
        else
            codeLines.insert(id, line);
        const QString& written = row.at(cWritten);
        if (written != QLatin1String("yes") && written != QLatin1String("no"))
            faults.add(given.fileName, line, QStringLiteral("written is \"%1\", not yes or no").arg(written));
        const QStringList rowKeys = row.at(cKeys).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (rowKeys.isEmpty())
            faults.add(given.fileName, line, QStringLiteral("empty keys"));
        for (const QString& raw : rowKeys) {
            const QString key = raw.trimmed();
            if (!keyLines.contains(key)) {
                faults.add(given.fileName, line, QStringLiteral("unknown key \"%1\"").arg(key));
                continue;
            }
            brandsOfKey[key].insert(fields.at(0));
            firstUse.insert(key, std::min(firstUse.value(key, line), line));
            codesOfKey[key].append({ fields.at(0), fields.at(1), fields.at(3), written == QLatin1String("yes") });
        }
    }
    // A key says that codes of different makers mean the same; one maker alone has no counterpart.
    // The normal state is never written, so one maker's code for it is enough.
    for (auto it = brandsOfKey.cbegin(); it != brandsOfKey.cend(); ++it) {
        if (it.value().size() < 2 && !nearLinked.contains(it.key()) && roleOf.value(it.key()) != QLatin1String("normal"))
            faults.add(given.fileName, firstUse.value(it.key()),
                QStringLiteral("key %1 has codes of one brand only").arg(it.key()));
    }
    for (auto it = codesOfKey.cbegin(); it != codesOfKey.cend(); ++it) {
        const QString fault = keyFault(it.key(), roleOf.value(it.key()), it.value());
        if (!fault.isEmpty())
            faults.add(given.fileName, firstUse.value(it.key()), fault);
    }
    return features;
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
    const Features features = readFeatures(source, codes, faults);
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
        QHash<QString, int> codeIds; // codeIdentity -> id_suffix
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
            const int id = DatabaseBuilder::insertCode(*db, code);
            codeIds.insert(codeIdentity({ row.at(cBrand), code.code, code.position, row.at(cType) }), id);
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

        if (features.present) {
            DatabaseBuilder::createFeatureTables(*db);
            const Table& keys = features.keys;
            for (const QStringList& row : keys.rows) {
                DatabaseBuilder::insertFeatureKey(*db, row.at(keys.column(QStringLiteral("key"))),
                    row.at(keys.column(QStringLiteral("name"))), row.at(keys.column(QStringLiteral("near"))),
                    row.at(keys.column(QStringLiteral("difference"))), row.at(keys.column(QStringLiteral("role"))));
            }
            const Table& given = features.codes;
            for (const QStringList& row : given.rows) {
                const int id = codeIds.value(codeIdentity({ row.at(given.column(QStringLiteral("brand"))),
                    row.at(given.column(QStringLiteral("code"))), row.at(given.column(QStringLiteral("position"))),
                    row.at(given.column(QStringLiteral("bearing_type"))) }));
                const bool written = row.at(given.column(QStringLiteral("written"))) == QLatin1String("yes");
                for (const QString& key : row.at(given.column(QStringLiteral("keys"))).split(QLatin1Char(',')))
                    DatabaseBuilder::insertCodeFeature(*db, id, key.trimmed(), written);
                ++summary.keyedCodes;
            }
        }
        transaction.commit();
    }
    Deployment::save(newIni, deployment);

    // Check the result the way the program reads it before it replaces anything.
    {
        const DeploymentSettings loaded = Deployment::load(newIni);
        SqliteDatabase check;
        check.setDatabaseName(newDb);
        check.setPassword(DatabaseBuilder::passwordBytes(unwrapConstant(loaded.wrappedDatabasePassword, loaded)));
        check.open();
        auto stmt = check.prepare(QStringLiteral("SELECT descriptions FROM t_suffixs;"));
        int checked = 0;
        while (stmt.step() == SqliteRowAvailable) {
            if (decryptDescription(stmt.columnText(0), loaded).isEmpty())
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
