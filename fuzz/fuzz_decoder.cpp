// The designation decoder and the batch window's list files, fed with what the fuzzer writes.
//
// The first byte chooses how the rest is used:
//   '0'  a designation (UTF-8) decoded with every brand;
//   '1'  the same with one brand;
//   '2'  a list file read as CSV, '3' as text.
// Each decoding must keep its parts inside the typed text, open every explanation without an
// escaping error, and come back unchanged through the CSV export and the list reader.

#include "data/errors.h"
#include "data/protectedtext.h"
#include "data/sqlitedatabase.h"
#include "decoder/decodetable.h"
#include "decoder/designationdecoder.h"
#include "fuzzkeys.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct Codes
{
    QTemporaryDir dir;
    SqliteDatabase db;
    std::unique_ptr<Decoder::DesignationDecoder> allBrands, oneBrand;
};
Codes* codes = nullptr;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A few codes of two brands: longest match, both positions, one type code, an accessory after
// "+", an explanation that does not decode and one with terminal controls.
void fill(SqliteDatabase& db)
{
    db.execute(QStringLiteral(
        "CREATE TABLE t_brands (id_brand INTEGER PRIMARY KEY, brand TEXT);"
        "CREATE TABLE t_suffix_type (id_suffix_type INTEGER PRIMARY KEY, suffix_type TEXT);"
        "CREATE TABLE t_product_type (id_product_type INTEGER PRIMARY KEY, product_type TEXT);"
        "CREATE TABLE t_suffixs (id_suffix INTEGER PRIMARY KEY, suffix_code TEXT, id_brand INTEGER, position TEXT, "
        "id_suffix_type INTEGER, id_product_type INTEGER, image_guid TEXT, descriptions TEXT);"
        "INSERT INTO t_brands VALUES (1, 'SKF'), (2, 'NSK');"
        "INSERT INTO t_suffix_type VALUES (1, '密封与防尘'), (2, '游隙'), (3, '零件与组件');"
        "INSERT INTO t_product_type VALUES (1, '深沟球轴承'), (2, '通用');"));
    const struct
    {
        const char16_t* code;
        int brand;
        const char16_t* position;
        int category;
        QByteArray explanation;
    } rows[] = {
        { u"2RS", 1, u"后缀", 1, QStringLiteral("两侧接触式密封圈。").toUtf8() },
        { u"2RSH", 1, u"后缀", 1, QStringLiteral("两侧改进型接触式密封圈。").toUtf8() },
        { u"C3", 1, u"后缀", 2, QStringLiteral("径向游隙大于普通组。").toUtf8() },
        { u"W", 1, u"前缀", 1, QStringLiteral("不锈钢轴承。").toUtf8() },
        { u"D/W", 1, u"后缀", 1, QStringLiteral("成对。").toUtf8() },
        { u"XH4", 1, u"后缀", 1, QByteArray("\xC3\xA9\x80\x41") },
        { u"ZZ", 2, u"后缀", 1, QStringLiteral("钢板防尘盖。").toUtf8() },
        { u"HR", 2, u"前缀", 1, QByteArray("\x1b[2J\x07") },
        { u"H", 1, u"前缀", 3, QStringLiteral("紧定套。").toUtf8() },
        { u"180000", 2, u"前缀", 1, QStringLiteral("旧代号。").toUtf8() },
    };
    auto stmt = db.prepare(QStringLiteral("INSERT INTO t_suffixs (suffix_code, id_brand, position, id_suffix_type, "
                                          "id_product_type, image_guid, descriptions) VALUES (?, ?, ?, ?, 1, '', ?)"));
    for (const auto& row : rows) {
        stmt.bindText(1, QString::fromUtf16(row.code));
        stmt.bindInt(2, row.brand);
        stmt.bindText(3, QString::fromUtf16(row.position));
        stmt.bindInt(4, row.category);
        stmt.bindText(5, encryptProtectedBytes(row.explanation, FuzzKeys::DescriptionKey, AesKeyType::Bits256));
        stmt.step();
        stmt.reset();
    }
}

void checkDecoding(const Decoder::DesignationDecoder& decoder, const QString& designation)
{
    const Decoder::Decoding d = decoder.decode(designation);
    check(!d.tooLong || d.parts.isEmpty());
    for (const Decoder::DecodedPart& part : d.parts) {
        check(!part.text.isEmpty() && d.designation.contains(part.text));
        decoder.explanation(part); // must not throw
    }
    if (d.tooLong || d.designation.isEmpty())
        return;
    const QByteArray csv = Decoder::exportCsv({ d }, decoder);
    check(Decoder::readDesignations(csv, true) == QStringList { d.designation });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    codes = new Codes;
    codes->db.setDatabaseName(QDir(codes->dir.path()).filePath(QStringLiteral("codes.db")));
    codes->db.setPassword("fuzz");
    codes->db.create();
    fill(codes->db);
    codes->allBrands = std::make_unique<Decoder::DesignationDecoder>(codes->db, FuzzKeys::keys(), 0);
    codes->oneBrand = std::make_unique<Decoder::DesignationDecoder>(codes->db, FuzzKeys::keys(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char mode = char(data[0]);
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (mode == '0' || mode == '1') {
        checkDecoding(mode == '0' ? *codes->allBrands : *codes->oneBrand, QString::fromUtf8(rest));
        return 0;
    }
    const bool csv = mode == '2';
    QStringList designations;
    try {
        designations = Decoder::readDesignations(rest, csv);
    } catch (const AppError&) {
        // A file in no encoding a list is saved in is refused as a whole; that is its answer.
        return 0;
    }
    for (const QString& designation : designations) {
        check(!designation.isEmpty());
        check(csv || !designation.contains(u'\n'));
    }
    return 0;
}
