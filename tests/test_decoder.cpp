#include "app/commandline.h"
#include "batch/batchdecodewindow.h"
#include "codelist/recordcommands.h"
#include "codelist/codedetailspanel.h"
#include "codelist/codelistconfig.h"
#include "codelist/codelistview.h"
#include "data/codedatabase.h"
#include "data/protectedtext.h"
#include "decoder/decodetable.h"
#include "decoder/designationdecoder.h"
#include "fixture.h"
#include "smalldisk.h"
#include "lookup/querypage.h"
#include "testmain.h"

#include <QComboBox>
#include <algorithm>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextStream>
#include <QToolButton>

using namespace Decoder;

namespace {

// A few codes of three brands: enough for longest match, position, type choice and old codes.
void populate(Fixture& fx)
{
    const int skf = fx.brand(QStringLiteral("SKF"));
    const int nsk = fx.brand(QStringLiteral("NSK"));
    const int old = fx.brand(QStringLiteral("国标旧代号"));
    const int ball = fx.productType(QStringLiteral("深沟球轴承"));
    const int spherical = fx.productType(QStringLiteral("调心滚子轴承"));
    const int angular = fx.productType(QStringLiteral("角接触球轴承"));
    const int taper = fx.productType(QStringLiteral("圆锥滚子轴承"));
    const int any = fx.productType(QStringLiteral("通用"));
    const int cylindrical = fx.productType(QStringLiteral("圆柱滚子轴承"));
    const int seal = fx.suffixType(QStringLiteral("密封与防尘"));
    const int clearance = fx.suffixType(QStringLiteral("游隙"));
    const int design = fx.suffixType(QStringLiteral("内部设计"));
    const int source = fx.origin(QStringLiteral("型录"));
    const QString pre = QStringLiteral("前缀");
    const QString suf = QStringLiteral("后缀");
    fx.code(QStringLiteral("2RS"), QStringLiteral("两侧接触式密封圈。"), skf, suf, seal, ball, source);
    fx.code(QStringLiteral("2RSH"), QStringLiteral("两侧改进型接触式密封圈。"), skf, suf, seal, ball, source);
    fx.code(QStringLiteral("H"), QStringLiteral("H 字母。"), skf, suf, design, any, source);
    fx.code(QStringLiteral("2Z"), QStringLiteral("两侧防尘盖。"), skf, suf, seal, ball, source);
    fx.code(QStringLiteral("C3"), QStringLiteral("径向游隙大于普通组。"), skf, suf, clearance, any, source);
    fx.code(QStringLiteral("0C3"), QStringLiteral("只为歧义而设。"), skf, suf, clearance, any, source);
    fx.code(QStringLiteral("ECP"), QStringLiteral("EC 设计，尼龙保持架。"), skf, suf, design, any, source);
    fx.code(QStringLiteral("E"), QStringLiteral("调心滚子轴承的 E 设计。"), skf, suf, design, spherical, source);
    fx.code(QStringLiteral("E"), QStringLiteral("深沟球轴承的 E 设计。"), skf, suf, design, ball, source);
    fx.code(QStringLiteral("CA"), QStringLiteral("调心滚子轴承的 CA 设计。"), skf, suf, design, spherical, source);
    fx.code(QStringLiteral("CA"), QStringLiteral("角接触球轴承的万能组配。"), skf, suf, design, angular, source);
    fx.code(QStringLiteral("W"), QStringLiteral("不锈钢轴承。"), skf, pre, design, ball, source);
    fx.code(QStringLiteral("ZZ"), QStringLiteral("两侧钢板防尘盖。"), nsk, suf, seal, ball, source);
    fx.code(QStringLiteral("CM"), QStringLiteral("电机用游隙。"), nsk, suf, clearance, ball, source);
    fx.code(QStringLiteral("C3"), QStringLiteral("NSK 的 C3。"), nsk, suf, clearance, any, source);
    fx.code(QStringLiteral("E"), QStringLiteral("NSK 圆柱滚子轴承的 E 设计。"), nsk, suf, design, cylindrical, source);
    fx.code(QStringLiteral("HR"), QStringLiteral("高负荷容量。"), nsk, pre, design, taper, source);
    fx.code(QStringLiteral("J"), QStringLiteral("外圈尺寸符合标准。"), nsk, suf, design, taper, source);
    fx.code(QStringLiteral("180000"), QStringLiteral("两面带密封圈的深沟球轴承。"), old, pre, seal, ball, source);
    // Fragments, doubled codes, set codes with their preload, codes of another bearing type.
    const int fag = fx.brand(QStringLiteral("FAG"));
    const int cage = fx.suffixType(QStringLiteral("保持架"));
    const int set = fx.suffixType(QStringLiteral("配对与安装"));
    const int precision = fx.suffixType(QStringLiteral("精度等级"));
    const int parts = fx.suffixType(QStringLiteral("零件与组件"));
    fx.code(QStringLiteral("Z"), QStringLiteral("一侧防尘盖。"), fag, suf, seal, ball, source);
    fx.code(QStringLiteral("2Z"), QStringLiteral("FAG 两侧防尘盖。"), fag, suf, seal, ball, source);
    fx.code(QStringLiteral("C"), QStringLiteral("FAG 深沟球轴承的 C 设计。"), fag, suf, design, ball, source);
    fx.code(QStringLiteral("M"), QStringLiteral("FAG 黄铜保持架。"), fag, suf, cage, any, source);
    fx.code(QStringLiteral("A"), QStringLiteral("FAG 接触角 A。"), fag, suf, design, angular, source);
    fx.code(QStringLiteral("C"), QStringLiteral("FAG 接触角 C。"), fag, suf, design, angular, source);
    fx.code(QStringLiteral("DB"), QStringLiteral("FAG 背对背。"), fag, suf, set, angular, source);
    fx.code(QStringLiteral("H"), QStringLiteral("FAG H。"), fag, pre, parts, any, source);
    fx.code(QStringLiteral("L"), QStringLiteral("FAG L。"), fag, pre, design, any, source);
    fx.code(QStringLiteral("AC"), QStringLiteral("接触角 25°。"), skf, suf, design, angular, source);
    fx.code(QStringLiteral("ACD"), QStringLiteral("ACD 设计。"), skf, suf, design, angular, source);
    fx.code(QStringLiteral("CD"), QStringLiteral("CD 设计。"), skf, suf, design, angular, source);
    fx.code(QStringLiteral("DB"), QStringLiteral("SKF 背对背。"), skf, suf, set, angular, source);
    fx.code(QStringLiteral("TBT"), QStringLiteral("三套组配。"), skf, suf, set, angular, source);
    fx.code(QStringLiteral("P4A"), QStringLiteral("P4A 精度。"), skf, suf, precision, angular, source);
    fx.code(QStringLiteral("B"), QStringLiteral("接触角 40°。"), skf, suf, design, angular, source);
    fx.code(QStringLiteral("A"), QStringLiteral("轻预紧。"), skf, suf, set, any, source);
    fx.code(QStringLiteral("B"), QStringLiteral("中预紧。"), skf, suf, set, any, source);
    fx.code(QStringLiteral("Q"), QStringLiteral("Q 设计。"), skf, suf, design, any, source);
    fx.code(QStringLiteral("V"), QStringLiteral("满装滚子，无保持架。"), skf, suf, design, cylindrical, source);
    fx.code(QStringLiteral("M"), QStringLiteral("黄铜保持架。"), skf, suf, cage, any, source);
    fx.code(QStringLiteral("C4"), QStringLiteral("C4 游隙。"), skf, suf, clearance, any, source);
    fx.code(QStringLiteral("K"), QStringLiteral("1:12 锥孔。"), skf, suf, design, any, source);
    fx.code(QStringLiteral("H"), QStringLiteral("紧定套。"), skf, pre, parts, any, source);
    fx.code(QStringLiteral("GJ"), QStringLiteral("GJ。"), skf, suf, design, any, source);
    fx.code(QStringLiteral("N"), QStringLiteral("N。"), skf, suf, design, any, source);
    fx.code(QStringLiteral("G"), QStringLiteral("NSK G。"), nsk, suf, design, any, source);
    fx.code(QStringLiteral("JN"), QStringLiteral("NSK JN。"), nsk, suf, design, any, source);
    fx.code(QStringLiteral("2"), QStringLiteral("NSK 2。"), nsk, suf, precision, taper, source);
    fx.code(QStringLiteral("X"), QStringLiteral("NSK X。"), nsk, suf, design, taper, source);
    fx.code(QStringLiteral("H"), QStringLiteral("陶瓷球。"), nsk, suf, design, any, source);
    fx.code(QStringLiteral("TYN"), QStringLiteral("聚酰胺保持架。"), nsk, suf, cage, angular, source);
    fx.code(QStringLiteral("C"), QStringLiteral("接触角 15°。"), nsk, suf, design, angular, source);
    fx.code(QStringLiteral("DB"), QStringLiteral("NSK 背对背。"), nsk, suf, set, angular, source);
    fx.code(QStringLiteral("SU"), QStringLiteral("单套万能组配。"), nsk, suf, set, angular, source);
    fx.code(QStringLiteral("EL"), QStringLiteral("超轻预紧。"), nsk, suf, set, angular, source);
    fx.code(QStringLiteral("L"), QStringLiteral("NSK 轻预紧。"), nsk, suf, set, angular, source);
    fx.code(QStringLiteral("H"), QStringLiteral("NSK 重预紧。"), nsk, suf, set, angular, source);
    fx.code(QStringLiteral("P4"), QStringLiteral("P4 精度。"), nsk, suf, precision, any, source);
    fx.code(QStringLiteral("50000"), QStringLiteral("旧代号 50000。"), old, pre, design, ball, source);
    fx.code(QStringLiteral("7000100"), QStringLiteral("旧代号 7000100。"), old, pre, design, ball, source);
    const int ntn = fx.brand(QStringLiteral("NTN"));
    fx.code(QStringLiteral("U"), QStringLiteral("国际互换型圆锥滚子轴承。"), ntn, suf, design, taper, source);
    // Stored bytes that fail UTF-8 decoding, and a hostile file's terminal controls.
    DatabaseBuilder::CodeRow undecodable;
    undecodable.code = QStringLiteral("XH4");
    undecodable.descriptions
        = encryptProtectedBytes(QByteArray("\xC3\xA9\x80\x41"), fx.keys.descriptionKey, AesKeyType::Bits256);
    undecodable.brand = skf;
    undecodable.position = suf;
    undecodable.suffixType = design;
    undecodable.productType = any;
    undecodable.origin = source;
    fx.rawCode(undecodable);
    fx.code(QStringLiteral("Q\x1b[2J"), QStringLiteral("清屏\a\x1b]0;标题\x07"), skf, suf, design, any, source);
}

// "position code[=typed text] type" per row.
QString rowsText(const Decoding& d)
{
    QStringList rows;
    for (const DecodedPart& p : d.parts) {
        QString row = positionText(p.kind) + u' ' + p.code;
        if (p.text != p.code)
            row += u'=' + p.text;
        rows << row + u' ' + p.bearingType;
    }
    return rows.join(QStringLiteral(" | "));
}

int brandId(CodeDatabase& db, const QString& name)
{
    return name.isEmpty() ? 0 : DesignationDecoder::brandIdByName(db.connection(), name);
}

struct CommandRun
{
    int status = -1;
    QString out, err;
};

CommandRun runCommand(const QStringList& arguments, const QString& directory, QString input = QString())
{
    CommandRun run;
    QTextStream in(&input), out(&run.out), err(&run.err);
    run.status = CommandLine::runDecode(arguments, directory, in, out, err);
    return run;
}

} // namespace

class TestDecoder : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Dialogs::resetForTest();
        Dialogs::setAutomatic(true);
        m_fx = std::make_unique<Fixture>();
        m_fx->create();
        populate(*m_fx);
        m_fx->open();
    }
    void cleanup() { m_fx.reset(); }

    void decodes_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("rows");
        const QString plain = QStringLiteral("基本代号 6205 深沟球轴承 | 后缀 2RSH 深沟球轴承 | 后缀 C3 通用");
        QTest::newRow("separators") << "SKF"
                                    << "6205-2RSH/C3" << plain;
        QTest::newRow("no separators") << "SKF"
                                       << "62052RSHC3" << plain;
        QTest::newRow("blanks, lower case") << "SKF"
                                            << "6205 2rsh c3"
                                            << QStringLiteral("基本代号 6205 深沟球轴承 | 后缀 2RSH=2rsh 深沟球轴承 | "
                                                              "后缀 C3=c3 通用");
        QTest::newRow("shorter code where the longer does not fit")
            << "SKF"
            << "6205-2RS/C3" << QStringLiteral("基本代号 6205 深沟球轴承 | 后缀 2RS 深沟球轴承 | 后缀 C3 通用");
        QTest::newRow("prefix") << "SKF"
                                << "W 6004-2Z"
                                << QStringLiteral("前缀 W 深沟球轴承 | 基本代号 6004 深沟球轴承 | 后缀 2Z 深沟球轴承");
        QTest::newRow("prefix code after the basic designation is unknown")
            << "SKF"
            << "6205W" << QStringLiteral("基本代号 6205 深沟球轴承 | 未识别 W ");
        QTest::newRow("unknown parts each their own row")
            << "SKF"
            << "XY6205-2Z/Q9/C3"
            << QStringLiteral("未识别 XY  | 基本代号 6205 深沟球轴承 | 后缀 2Z 深沟球轴承 | 未识别 Q9  | 后缀 C3 通用");
        QTest::newRow("type letters") << "SKF"
                                      << "NU 2210 ECP/C3"
                                      << QStringLiteral("基本代号 NU 2210 圆柱滚子轴承 | 后缀 ECP 通用 | 后缀 C3 通用");
        QTest::newRow("code of the basic type")
            << "SKF"
            << "22220 E/C3" << QStringLiteral("基本代号 22220 调心滚子轴承 | 后缀 E 调心滚子轴承 | 后缀 C3 通用");
        QTest::newRow("same code, other type")
            << "SKF"
            << "6205 E" << QStringLiteral("基本代号 6205 深沟球轴承 | 后缀 E 深沟球轴承");
        QTest::newRow("type from the prefix")
            << "NSK"
            << "HR32208J" << QStringLiteral("前缀 HR 圆锥滚子轴承 | 基本代号 32208 圆锥滚子轴承 | 后缀 J 圆锥滚子轴承");
        QTest::newRow("old numeric type code")
            << "国标旧代号"
            << "180205" << QStringLiteral("前缀 180000=18 深沟球轴承 | 基本代号 0205 深沟球轴承");
        QTest::newRow("digits of no known series")
            << "SKF"
            << "9999-2Z" << QStringLiteral("基本代号 9999  | 后缀 2Z 深沟球轴承");
        QTest::newRow("no basic designation") << "SKF"
                                              << "ABC" << QStringLiteral("未识别 ABC ");
        QTest::newRow("full-width input") << "NSK" << QStringLiteral("６２０６ＺＺ")
                                          << QStringLiteral("基本代号 6206 深沟球轴承 | 后缀 ZZ 深沟球轴承");
        // Upper case longer than the typed text: every part still shows the text it came from.
        QTest::newRow("upper case that grows") << "SKF" << QStringLiteral("ßß6205-2Z")
                                               << QStringLiteral("未识别 ßß  | 基本代号 6205 深沟球轴承 | 后缀 2Z 深沟球轴承");
        // Text that forms no designation explains no code.
        QTest::newRow("nonsense letters") << "FAG" << "HELLO" << QStringLiteral("未识别 HELLO ");
        QTest::newRow("three digits of no series") << "SKF" << "W-123" << QStringLiteral("未识别 W  | 未识别 123 ");
        QTest::newRow("letter O for a zero") << "SKF" << "62O5-2Z" << QStringLiteral("未识别 62O5  | 未识别 2Z ");
        QTest::newRow("steel grade") << "SKF" << "GCr15" << QStringLiteral("未识别 GCr15 ");
        QTest::newRow("letters beside unknown text")
            << "SKF" << "6205-2QQ" << QStringLiteral("基本代号 6205 深沟球轴承 | 未识别 2QQ ");
        QTest::newRow("one code twice in a row") << "FAG" << "6204ZZ"
                                                 << QStringLiteral("基本代号 6204 深沟球轴承 | 未识别 ZZ ");
        // Set codes and the preload letter after them.
        QTest::newRow("set code with preload")
            << "SKF" << "7012 ACD/P4ATBTB"
            << QStringLiteral("基本代号 7012 角接触球轴承 | 后缀 ACD 角接触球轴承 | 后缀 P4A 角接触球轴承 | "
                              "后缀 TBT 角接触球轴承 | 后缀 B 通用");
        QTest::newRow("preload letter alone is no preload")
            << "SKF" << "7205 B" << QStringLiteral("基本代号 7205 角接触球轴承 | 后缀 B 角接触球轴承");
        QTest::newRow("NSK preload after the universal set code")
            << "NSK" << "7014CTYNSULP4"
            << QStringLiteral("基本代号 7014 角接触球轴承 | 后缀 C 角接触球轴承 | 后缀 TYN 角接触球轴承 | "
                              "后缀 SU 角接触球轴承 | 后缀 L 角接触球轴承 | 后缀 P4 通用");
        QTest::newRow("NSK bore first")
            << "NSK" << "80BNR10HTYNDBELP4"
            << QStringLiteral("基本代号 80BNR10 角接触球轴承 | 后缀 H 通用 | 后缀 TYN 角接触球轴承 | "
                              "后缀 DB 角接触球轴承 | 后缀 EL 角接触球轴承 | 后缀 P4 通用");
        // Inch tapered roller bearings: cone and cup part numbers.
        QTest::newRow("inch cone and cup") << "SKF" << "L68149/L68111"
                                           << QStringLiteral("基本代号 L68149/L68111 圆锥滚子轴承（英制）");
        QTest::newRow("inch short cup") << "SKF" << "LM11949/10"
                                        << QStringLiteral("基本代号 LM11949/10 圆锥滚子轴承（英制）");
        QTest::newRow("inch plain numbers") << "SKF" << "25580/25520"
                                            << QStringLiteral("基本代号 25580/25520 圆锥滚子轴承（英制）");
        QTest::newRow("inch with a six-digit cone") << "SKF" << "HM518445/HM518410"
                                                    << QStringLiteral("基本代号 HM518445/HM518410 圆锥滚子轴承（英制）");
        QTest::newRow("metric slash bore stays") << "SKF" << "618/500"
                                                 << QStringLiteral("基本代号 618/500 深沟球轴承");
        // Five digits of the wider 622 and 623 series are one basic designation, not 6220 + 5.
        QTest::newRow("622 series") << "SKF" << "62205-2RS"
                                    << QStringLiteral("基本代号 62205 深沟球轴承 | 后缀 2RS 深沟球轴承");
        QTest::newRow("623 series") << "SKF" << "62310 2RSH/C3"
                                    << QStringLiteral("基本代号 62310 深沟球轴承 | 后缀 2RSH 深沟球轴承 | 后缀 C3 通用");
        // Old national seven-digit designation and an accessory joined with "+".
        QTest::newRow("old seven digits") << "国标旧代号" << "7000106"
                                          << QStringLiteral("前缀 7000100=70001 深沟球轴承 | 基本代号 06 深沟球轴承");
        QTest::newRow("adapter sleeve")
            << "SKF" << "22222 EK/C3 + H 322"
            << QStringLiteral("基本代号 22222 调心滚子轴承 | 后缀 E 调心滚子轴承 | 后缀 K 通用 | 后缀 C3 通用 | "
                              "附件 H=H 322 通用");
        QTest::newRow("unknown accessory") << "SKF" << "6205-2Z + XY 12"
                                           << QStringLiteral("基本代号 6205 深沟球轴承 | 后缀 2Z 深沟球轴承 | 未识别 XY 12 ");
        QTest::newRow("separators alone after the plus")
            << "SKF" << "6205-2Z + -" << QStringLiteral("基本代号 6205 深沟球轴承 | 后缀 2Z 深沟球轴承");
        // Sizes in millimetres: read as parts, never as bore codes.
        QTest::newRow("needle Fw/width") << "SKF" << "NK 40/20" << QStringLiteral("基本代号 NK 40/20 滚针轴承");
        QTest::newRow("drawn cup") << "SKF" << "HK2020-2RS"
                                   << QStringLiteral("基本代号 HK2020 滚针轴承 | 后缀 2RS 深沟球轴承");
        QTest::newRow("thrust needle") << "SKF" << "AXK 4060" << QStringLiteral("基本代号 AXK 4060 推力滚子轴承");
        QTest::newRow("track roller") << "SKF" << "NATR 8" << QStringLiteral("基本代号 NATR 8 滚针轴承");
        QTest::newRow("upper case that grows inside")
            << "SKF" << QStringLiteral("6205-ß-2Z")
            << QStringLiteral("基本代号 6205 深沟球轴承 | 未识别 ß  | 后缀 2Z 深沟球轴承");
    }
    void decodes()
    {
        QFETCH(QString, brand);
        QFETCH(QString, designation);
        QFETCH(QString, rows);
        const DesignationDecoder decoder(m_fx->dm().connection(), brandId(m_fx->dm(), brand));
        const Decoding d = decoder.decode(designation);
        QCOMPARE(rowsText(d), rows);
        QCOMPARE(d.brand, brand);
        QCOMPARE(d.fullyExplained(), !rows.contains(QStringLiteral("未识别")));
    }

    void explanationsAndNotes()
    {
        const DesignationDecoder decoder(m_fx->dm().connection(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        Decoding d = decoder.decode(QStringLiteral("6205-2RSH/C3"));
        QCOMPARE(decoder.explanation(d.parts[1]), QStringLiteral("两侧改进型接触式密封圈。"));
        QVERIFY(decoder.explanation(d.parts[0]).contains(QStringLiteral("内径 25 mm")));
        QVERIFY(d.notes.isEmpty());

        // A code with a meaning per bearing type, none of them the basic one's: say which was taken.
        d = decoder.decode(QStringLiteral("6205 CA"));
        QCOMPARE(d.notes.size(), 1);
        QVERIFY(
            d.notes[0].contains(QStringLiteral("调心滚子轴承")) && d.notes[0].contains(QStringLiteral("角接触球轴承")));
        QVERIFY(decoder.decode(QStringLiteral("22220 CA")).notes.isEmpty());

        // NU2210 + C3 and NU221 + 0C3 explain the same: the longer basic wins and the other is named.
        d = decoder.decode(QStringLiteral("NU2210C3"));
        QCOMPARE(rowsText(d), QStringLiteral("基本代号 NU2210 圆柱滚子轴承 | 后缀 C3 通用"));
        QCOMPARE(d.notes.size(), 1);
        QVERIFY(d.notes[0].contains(QStringLiteral("NU221")));
    }

    void allBrands_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QStringList>("others");
        QTest::newRow("only one brand explains it") << "6206 ZZCM"
                                                    << "NSK" << QStringList();
        QTest::newRow("longest codes decide") << "6205-2RSH/C3"
                                              << "SKF" << QStringList();
        QTest::newRow("two explain it alike") << "6205/C3"
                                              << "NSK" << QStringList { "SKF" };
        // NSK's E is for cylindrical roller bearings: a reading of another type does not tie.
        QTest::newRow("the code made for the bearing type") << "22220 E"
                                                            << "SKF" << QStringList();
        QTest::newRow("doubled code over one code twice") << "6204ZZCM"
                                                          << "NSK" << QStringList();
        QTest::newRow("fewer and longer codes") << "7309AC/DB"
                                                << "SKF" << QStringList();
        QTest::newRow("modern over old national") << "51105"
                                                  << "" << QStringList();
        QTest::newRow("old-style number stays old") << "180205"
                                                    << "国标旧代号" << QStringList();
        QTest::newRow("nonsense") << "XYZ-123"
                                  << "" << QStringList();
        QTest::newRow("letters beside unknown text") << "6205-2QQ"
                                                     << "" << QStringList();
        QTest::newRow("equal readings named") << "6205 GJN"
                                              << "NSK" << QStringList { "SKF" };
        QTest::newRow("no code, no brand") << "6205"
                                           << "" << QStringList();
        // The only brand with a U made it for tapered roller bearings: it does not win 7205 U.
        QTest::newRow("code of another type does not win") << "7205 U"
                                                           << "" << QStringList();
    }
    void allBrands()
    {
        QFETCH(QString, designation);
        QFETCH(QString, brand);
        QFETCH(QStringList, others);
        const DesignationDecoder decoder(m_fx->dm().connection());
        const Decoding d = decoder.decode(designation);
        QCOMPARE(d.brand, brand);
        QCOMPARE(d.otherBrands, others);
        // Brands that read the text another way and stay equal are said to, with their codes.
        const bool otherReading = std::any_of(d.notes.cbegin(), d.notes.cend(),
            [](const QString& n) { return n.startsWith(QStringLiteral("有歧义：按 SKF 的代码同样可读作 6205 GJ N")); });
        QCOMPARE(otherReading, designation == QLatin1String("6205 GJN"));
        if (brand.isEmpty())
            QVERIFY(std::none_of(d.parts.cbegin(), d.parts.cend(), [](const DecodedPart& p) { return p.id != 0; }));
    }

    // What the decoding says beside the parts: codes of another bearing type, codes that
    // contradict, sizes written in millimetres, inch part numbers.
    void explainsAndWarns_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("designation");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("says"); // in that part's explanation
        QTest::addColumn<QString>("never"); // nowhere in that part's explanation
        QTest::addColumn<QString>("note"); // in one of the notes, or none at all when empty
        QTest::newRow("40° code on a cylindrical roller bearing")
            << "SKF" << "NNU 4930 B" << 1 << QStringLiteral("注意：此代码用于角接触球轴承，与基本代号的圆柱滚子轴承不符")
            << QString() << QStringLiteral("代码 B 是角接触球轴承的代码，与基本代号的轴承类型（圆柱滚子轴承）不符");
        QTest::newRow("taper code on a deep groove ball bearing")
            << "NSK" << "6205X" << 1 << QStringLiteral("注意") << QString() << QStringLiteral("代码 X 是圆锥滚子轴承的代码");
        QTest::newRow("code of the type: no warning") << "SKF" << "7205 B" << 1 << QStringLiteral("接触角 40°。")
                                                       << QStringLiteral("注意") << QString();
        QTest::newRow("tapered roller code on an angular contact bearing")
            << "NTN" << "7205 U" << 1 << QStringLiteral("注意：此代码用于圆锥滚子轴承，与基本代号的角接触球轴承不符")
            << QString() << QStringLiteral("代码 U 是圆锥滚子轴承的代码，与基本代号的轴承类型（角接触球轴承）不符");
        QTest::newRow("the same code on a tapered roller bearing")
            << "NTN" << "32210U" << 1 << QStringLiteral("国际互换型圆锥滚子轴承。") << QStringLiteral("注意") << QString();
        QTest::newRow("bore code of the 622 series") << "SKF" << "62205" << 0
                                                     << QStringLiteral("内径代号 05，内径 25 mm") << QStringLiteral("6220：")
                                                     << QString();
        QTest::newRow("full complement with a cage")
            << "SKF" << "NU 2210 VM" << 1 << QStringLiteral("满装") << QString()
            << QStringLiteral("代码 V 与 M 互相矛盾：满装滚动体的轴承没有保持架");
        QTest::newRow("two clearances") << "SKF" << "6205 C3C4" << 1 << QStringLiteral("径向游隙") << QString()
                                        << QStringLiteral("代码 C3 与 C4 互相矛盾：同一轴承只有一种游隙");
        QTest::newRow("preload") << "SKF" << "7012 ACD/P4ATBTB" << 4 << QStringLiteral("中预紧。") << QString()
                                 << QString();
        QTest::newRow("needle Fw and width") << "SKF" << "NK 40/20" << 0 << QStringLiteral("Fw 40 mm，宽度 20 mm")
                                             << QStringLiteral("内径 20") << QString();
        QTest::newRow("drawn cup") << "SKF" << "HK0609" << 0 << QStringLiteral("Fw 6 mm，宽度 9 mm")
                                   << QStringLiteral("内径代号") << QString();
        QTest::newRow("thrust needle") << "SKF" << "AXK 100135" << 0 << QStringLiteral("内径 100 mm，外径 135 mm")
                                       << QStringLiteral("内径代号 35") << QString();
        QTest::newRow("track roller bore") << "SKF" << "NUTR 1542" << 0 << QStringLiteral("内径 15 mm，外径 42 mm")
                                           << QStringLiteral("210") << QString();
        QTest::newRow("stud track roller") << "SKF" << "KR 16" << 0 << QStringLiteral("外径 16 mm")
                                           << QStringLiteral("内径 16") << QString();
        QTest::newRow("needle spelling of no sizes") << "SKF" << "NK 4020" << 0 << QStringLiteral("不能读出尺寸")
                                                     << QStringLiteral("内径 100") << QString();
        QTest::newRow("inch short cup") << "SKF" << "LM11949/10" << 0 << QStringLiteral("外圈（杯）LM11910")
                                        << QStringLiteral("内径 10 mm，") << QString();
        QTest::newRow("inch cone alone") << "SKF" << "LM11949" << 0 << QStringLiteral("内圈组件（锥）的零件号")
                                         << QStringLiteral("内径 245") << QString();
        QTest::newRow("bore first") << "NSK" << "80BNR10HTYNDBELP4" << 0
                                    << QStringLiteral("内径 80 mm；BNR 系列，接触角 18°，尺寸系列 10")
                                    << QStringLiteral("内径代号") << QString();
        QTest::newRow("adapter sleeve") << "SKF" << "22222 EK/C3 + H 322" << 4 << QStringLiteral("紧定套。（附件 H 322")
                                        << QString() << QString();
        QTest::newRow("no designation") << "SKF" << "62O5-2Z" << 0 << QStringLiteral("“62O5”不是SKF的已知代码")
                                        << QString() << QStringLiteral("字母 O 也许是数字 0");
    }
    void explainsAndWarns()
    {
        QFETCH(QString, brand);
        QFETCH(QString, designation);
        QFETCH(int, part);
        QFETCH(QString, says);
        QFETCH(QString, never);
        QFETCH(QString, note);
        const DesignationDecoder decoder(m_fx->dm().connection(), brandId(m_fx->dm(), brand));
        const Decoding d = decoder.decode(designation);
        QVERIFY2(part < d.parts.size(), qPrintable(rowsText(d)));
        const QString text = decoder.explanation(d.parts[part]);
        QVERIFY2(text.contains(says), qPrintable(text));
        if (!never.isEmpty())
            QVERIFY2(!text.contains(never), qPrintable(text));
        const QString notes = d.notes.join(u'\n');
        if (note.isEmpty())
            QVERIFY2(!notes.contains(QStringLiteral("不符")) && !notes.contains(QStringLiteral("矛盾")), qPrintable(notes));
        else
            QVERIFY2(notes.contains(note), qPrintable(notes));
    }

    void codesAreReadOncePerRun()
    {
        const DesignationDecoder decoder(m_fx->dm().connection(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        m_fx->dm().connection().execute(QStringLiteral("DELETE FROM t_suffixs"));
        const Decoding d = decoder.decode(QStringLiteral("6205-2RSH/C3"));
        QVERIFY(d.fullyExplained());
        QCOMPARE(decoder.explanation(d.parts[2]), QStringLiteral("径向游隙大于普通组。"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("output"); // part of standard output
        QTest::newRow("explained") << QStringList { "--decode", "--brand", "skf", "6205-2RSH/C3" } << QString() << 0
                                   << 3 << QString() << QString();
        QTest::newRow("some text unknown") << QStringList { "--decode", "--brand", "SKF", "6205-2Z", "6205XX" }
                                           << QString() << 1 << 4 << QString() << QString();
        QTest::newRow("standard input") << QStringList { "--decode", "-" } << "6206 ZZCM\n\n6205-2RSH/C3\n"
                                        << 0 << 6 << "6206 ZZCM：按 NSK 的代码解析" << QString();
        QTest::newRow("nonsense is not decoded") << QStringList { "--decode", "--brand", "FAG", "HELLO" } << QString()
                                                 << 1 << 1 << QString() << QStringLiteral("HELLO\t未识别\tHELLO");
        QTest::newRow("code of another type noted")
            << QStringList { "--decode", "--brand", "SKF", "NNU 4930 B" } << QString() << 0 << 2
            << QStringLiteral("与基本代号的轴承类型（圆柱滚子轴承）不符") << QStringLiteral("注意：此代码用于角接触球轴承");
        QTest::newRow("unknown brand") << QStringList { "--decode", "--brand", "NOPE", "6205" } << QString() << 2 << 0
                                       << "NOPE" << QString();
        QTest::newRow("brand name missing")
            << QStringList { "--decode", "6205", "--brand" } << QString() << 2 << 0 << "--brand" << QString();
        QTest::newRow("nothing to decode") << QStringList { "--decode" } << QString() << 2 << 0 << "--decode"
                                           << QString();
        // One explanation that does not decode is marked on its row; the rest still come.
        QTest::newRow("undecodable explanation")
            << QStringList { "--decode", "--brand", "SKF", "6205-2Z", "6205-XH4", "6206-2Z" } << QString() << 1 << 6
            << QString() << QStringLiteral("6205-XH4\t后缀\tXH4\t内部设计\t（说明无法解密）\t\t\t\n6206-2Z\t基本代号");
        // Terminal controls from the arguments and from the database arrive as U+FFFD.
        QTest::newRow("escape in an argument")
            << QStringList { "--decode", "--brand", "SKF", QStringLiteral("6205-2Z\x1b]0;x\x07") } << QString() << 1
            << 3 << QString() << QString();
        QTest::newRow("escape in the database")
            << QStringList { "--decode", "--brand", "SKF", QStringLiteral("6205-Q\x1b[2J") } << QString() << 0 << 2
            << QString() << QStringLiteral("\tQ\uFFFD[2J\t内部设计\t清屏\uFFFD\uFFFD]0;标题\uFFFD");
        QTest::newRow("NUL in standard input")
            << QStringList { "--decode", "--brand", "SKF", "-" } << QString(QStringLiteral("6205") + QChar(0) + "2Z\n")
            << 1 << 3 << QString() << QStringLiteral("6205\uFFFD2Z");
        // A designation longer than any is refused on its own, with a message and status 1.
        QTest::newRow("131,000 characters")
            << QStringList { "--decode", "--brand", "SKF", QStringLiteral("6205-2Z") + QString(131000, u'A'), "6205-2Z" }
            << QString() << 1 << 2 << QStringLiteral("型号超过 200 个字符，未解析") << QString();
        QTest::newRow("one line of 5 million characters on standard input")
            << QStringList { "--decode", "--brand", "SKF", "-" } << QString(5000000, u'6') + "\n6205-2Z\n" << 1 << 2
            << QStringLiteral("型号超过 200 个字符，未解析") << QString();
        QTest::newRow("200 characters are still read")
            << QStringList { "--decode", "--brand", "SKF", QStringLiteral("6205-2Z/") + QString(192, u'Q') }
            << QString() << 1 << 3 << QString() << QString();
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, input);
        QFETCH(int, status);
        QFETCH(int, lines);
        QFETCH(QString, error);
        QFETCH(QString, output);
        m_fx->close();
        const CommandRun run = runCommand(arguments, m_fx->dir(), input);
        QCOMPARE(run.status, status);
        QCOMPARE(run.out.count(u'\n'), lines);
        if (!error.isEmpty())
            QVERIFY2(run.err.contains(error), qPrintable(run.err));
        if (!output.isEmpty())
            QVERIFY2(run.out.contains(output), qPrintable(run.out));
        for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts))
            QCOMPARE(line.count(u'\t'), 7);
        // Nothing reaches the terminal that could act on it.
        for (const QString& text : { run.out, run.err }) {
            for (const QChar c : text)
                QVERIFY2(c.category() != QChar::Other_Control || c == u'\t' || c == u'\n',
                    qPrintable(QStringLiteral("U+%1 in output").arg(c.unicode(), 4, 16, QLatin1Char('0'))));
        }
    }

    void commandLineLine()
    {
        m_fx->close();
        const CommandRun run = runCommand({ "--decode", "--brand=SKF", "6205-2RSH/C3" }, m_fx->dir());
        QCOMPARE(run.out.split(u'\n').value(1),
            QStringLiteral("6205-2RSH/C3\t后缀\t2RSH\t密封与防尘\t两侧改进型接触式密封圈。\t\t\t"));
    }

    void commandLineWithoutDatabase()
    {
        QTemporaryDir empty;
        const CommandRun run = runCommand({ "--decode", "6205" }, empty.path());
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.trimmed().isEmpty());
    }

    void csvReadsBack()
    {
        const DesignationDecoder decoder(m_fx->dm().connection(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        const QList<Decoding> list
            = { decoder.decode(QStringLiteral("6205-2RSH/C3")), decoder.decode(QStringLiteral("62,05 \"Q\"")) };
        const QByteArray bytes = exportCsv(list, decoder);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], (QStringList { "型号", "品牌", "代码", "未识别", "说明", "d", "D", "B/T/H" }));
        QCOMPARE(rows[1].mid(0, 4), (QStringList { "6205-2RSH/C3", "SKF", "6205 2RSH C3", "" }));
        QVERIFY(rows[1][4].contains(QStringLiteral("2RSH（后缀）：两侧改进型接触式密封圈。")));
        QCOMPARE(rows[1][4].count(u'\n'), 2);
        QCOMPARE(rows[2][0], QStringLiteral("62,05 \"Q\""));
        QVERIFY(!rows[2][3].isEmpty());
        // The designations of the export are a list the batch reads again.
        QCOMPARE(readDesignations(bytes, true), (QStringList { "6205-2RSH/C3", "62,05 \"Q\"" }));
    }

    // Cells that a spreadsheet program would run as formulas are exported as text, and the
    // batch reads its own export back as the designations they were.
    void csvFormulasNeutralised_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("cell");
        QTest::newRow("equals") << "=HYPERLINK(\"http://x\",\"y\")" << "'=HYPERLINK(\"http://x\",\"y\")";
        QTest::newRow("plus") << "+1+1" << "'+1+1";
        QTest::newRow("minus") << "-2+3" << "'-2+3";
        QTest::newRow("at") << "@SUM(1)" << "'@SUM(1)";
        QTest::newRow("minus for a real reason") << "-2Z" << "'-2Z";
        QTest::newRow("plain designation") << "6205-2Z" << "6205-2Z";
        QTest::newRow("apostrophe of its own") << "'6205" << "''6205";
    }

    void csvFormulasNeutralised()
    {
        QFETCH(QString, designation);
        QFETCH(QString, cell);
        const DesignationDecoder decoder(m_fx->dm().connection(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        const QByteArray bytes = exportCsv({ decoder.decode(designation) }, decoder);
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1][0], cell);
        for (const QString& field : rows[1])
            QVERIFY2(field.isEmpty() || !QStringLiteral("=+-@\t\r").contains(field.front()), qPrintable(field));
        QCOMPARE(readDesignations(bytes, true), QStringList { designation });
    }

    void readsLists_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QStringList>("designations");
        QTest::newRow("text, CRLF and blank lines")
            << QByteArray("6205-2Z\r\n\r\n  W 6004 \r\n") << false << QStringList { "6205-2Z", "W 6004" };
        QTest::newRow("csv first column")
            << QByteArray("6205-2Z,x\n\"62,05\",y\n,z\n") << true << QStringList { "6205-2Z", "62,05" };
        QTest::newRow("GBK text") << QByteArray("6205\xA3\xAD"
                                                "2Z\n")
                                  << false << QStringList { QStringLiteral("6205－2Z") };
        // One bad byte marks its own line instead of refusing the file.
        QTest::newRow("one bad UTF-8 byte")
            << QByteArray("型号清单\n6205-2Z\n62\xE8\n6206-2Z\n") << false
            << QStringList { QStringLiteral("型号清单"), QStringLiteral("6205-2Z"), QStringLiteral("62\uFFFD"),
                   QStringLiteral("6206-2Z") };
        QTest::newRow("ASCII with a NUL is no UTF-16")
            << QByteArray("6205-2Z\n62\x00" "06\n", 14) << false
            << QStringList { QStringLiteral("6205-2Z"), QString(QStringLiteral("62") + QChar(0) + QStringLiteral("06")) };
    }
    void readsLists()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, csv);
        QFETCH(QStringList, designations);
        QCOMPARE(readDesignations(bytes, csv), designations);
    }

    // Only a regular file of at most 20 MB is read, off the window's thread and cancellable.
    void listFileRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << "folder" << "不是普通文件，未读取。";
#ifdef Q_OS_UNIX
        QTest::newRow("named pipe") << "fifo" << "不是普通文件，未读取。";
        QTest::newRow("endless device") << "/dev/zero" << "不是普通文件，未读取。";
#endif
        QTest::newRow("larger than 20 MB") << "large" << "文件太大（超过 20 MB），未读取：";
        QTest::newRow("missing") << "missing" << "文件不存在：";
    }

    void listFileRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("list.txt"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("list.txt")));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), { file }), 0);
        } else if (kind == QLatin1String("large")) {
            QFile big(file);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(BatchDecodeWindow::MaxListFileSize + 1)); // sparse: costs no disk
        } else if (kind.startsWith(u'/')) {
            file = kind;
        }
        BatchDecodeWindow form(m_fx->dm());
        // A read that waits on the pipe or the device hangs here until CTest's time limit fails it.
        try {
            form.loadFile(file);
            QFAIL("the file was read");
        } catch (const AppError& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        QVERIFY(form.memInput()->toPlainText().isEmpty());
        QVERIFY(form.btnOpen()->isEnabled());
    }

    void listFileReadAndCancelled()
    {
        QTemporaryDir dir;
        const auto writeList = [&](const QString& name, int lines) {
            QFile list(dir.filePath(name));
            if (!list.open(QIODevice::WriteOnly))
                return QString();
            for (int k = 0; k < lines; ++k)
                list.write("6205-2RSH/C3\n");
            return list.fileName();
        };
        const QString small = writeList(QStringLiteral("small.txt"), 100);
        BatchDecodeWindow form(m_fx->dm());
        qint64 lastDone = -1;
        connect(&form, &BatchDecodeWindow::readProgressed, &form, [&](qint64 done) { lastDone = done; });
        form.loadFile(small);
        QCOMPARE(lastDone, QFileInfo(small).size());
        QCOMPARE(form.memInput()->toPlainText().count(u'\n'), 99);

        // A list too long to lay out is kept aside and decoded from there; typing replaces it.
        const int many = BatchDecodeWindow::MaxShownLines + 1;
        form.loadFile(writeList(QStringLiteral("long.txt"), many));
        QVERIFY(form.memInput()->toPlainText().isEmpty());
        QCOMPARE(form.fileDesignations().size(), many);
        QVERIFY(form.memInput()->placeholderText().contains(QString::number(many)));
        const QMetaObject::Connection stopAfterChunk
            = connect(&form, &BatchDecodeWindow::progressed, &form, [&form] { form.btnCancel()->click(); });
        form.decodeAll();
        disconnect(stopAfterChunk);
        QCOMPARE(form.results().size(), BatchDecodeWindow::Chunk);
        QCOMPARE(form.results().first().designation, QStringLiteral("6205-2RSH/C3"));
        form.memInput()->setPlainText(QStringLiteral("6206"));
        QVERIFY(form.fileDesignations().isEmpty());

        // Cancel as the reading starts: the input stays as it was.
        connect(&form, &BatchDecodeWindow::readProgressed, &form, [&form] { form.btnCancel()->click(); });
        form.loadFile(small);
        QCOMPARE(form.memInput()->toPlainText(), QStringLiteral("6206"));
        QVERIFY(form.btnOpen()->isEnabled());
        QVERIFY(!form.btnCancel()->isEnabled());
    }

    // An explanation that does not decode is marked where it shows, and nothing else stops.
    void undecodableExplanationMarked()
    {
        BatchDecodeWindow form(m_fx->dm(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        form.memInput()->setPlainText(QStringLiteral("6205-2Z\n6205-XH4\n6206-2Z"));
        form.decodeAll();
        QCOMPARE(form.results().size(), 3);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.csv"));
        form.exportTo(file);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(csv.readAll().mid(3)));
        QCOMPARE(rows.size(), 4);
        QVERIFY2(rows[2][4].contains(QStringLiteral("XH4（后缀）：（说明无法解密）")), qPrintable(rows[2][4]));
        QVERIFY(rows[3][4].contains(QStringLiteral("2Z（后缀）：两侧防尘盖。")));

        auto stmt = m_fx->dm().connection().prepare(QStringLiteral("SELECT id_suffix FROM t_suffixs WHERE suffix_code='XH4'"));
        stmt.step();
        CodeDetailsPanel details(m_fx->dm(), CodeListConfig::queryPage());
        details.showRecord(stmt.columnInt64(0));
        QCOMPARE(details.explanation()->toPlainText(), QStringLiteral("（说明无法解密）"));
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // Longer than any designation: marked on its row in the batch window, where the other
    // lines are still decoded. (The query page's key field holds no more than 100 characters.)
    void tooLongDesignation()
    {
        const QString longText = QStringLiteral("6205-2Z") + QString(1000, u'A');
        BatchDecodeWindow form(m_fx->dm(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        form.memInput()->setPlainText(longText + QStringLiteral("\n6205-2Z"));
        form.decodeAll();
        QCOMPARE(form.results().size(), 2);
        QCOMPARE(form.tblResult()->item(0, BatchDecodeWindow::ColUnknown)->text(), QStringLiteral("型号超过 200 个字符，未解析"));
        QVERIFY(form.tblResult()->item(0, BatchDecodeWindow::ColDesignation)->text().size() <= 41);
        QCOMPARE(form.tblResult()->item(1, BatchDecodeWindow::ColCodes)->text(), QStringLiteral("6205 2Z"));
    }

    void queryPageDecodeMode()
    {
        QueryPage page(m_fx->dm());
        page.resize(700, 508);
        page.show();
        QVERIFY(page.rbReverse()->isVisibleTo(&page));
        page.cbbBrand()->setCurrentIndex(page.cbbBrand()->findText(QStringLiteral("SKF")));
        page.edtSearchKey()->setText(QStringLiteral("W 6205-2RSH/XX"));
        page.rbReverse()->click();
        CodeListView* list = page.codeList();
        QStringList codes, positions;
        for (int r = 0; r < list->rowCount(); ++r) {
            codes << list->row(r).code;
            positions << list->row(r).position;
        }
        QCOMPARE(codes, (QStringList { "W", "6205", "2RSH", "XX" }));
        QCOMPARE(positions, (QStringList { "前缀", "基本代号", "后缀", "未识别" }));

        // A code row shows its record; the basic and unknown rows what the decoding says.
        list->focusRow(2);
        list->selectRow(2);
        QCOMPARE(page.details()->explanation()->toPlainText(), QStringLiteral("两侧改进型接触式密封圈。"));
        list->focusRow(1);
        list->selectRow(1);
        QCOMPARE(page.details()->edtCodeType()->text(), QStringLiteral("基本代号"));
        QCOMPARE(page.details()->edtProductType()->text(), QStringLiteral("深沟球轴承"));
        QVERIFY(page.details()->explanation()->toPlainText().contains(QStringLiteral("基本代号 6205")));
        list->focusRow(3);
        list->selectRow(3);
        QVERIFY(page.details()->explanation()->toPlainText().contains(QStringLiteral("“XX”")));
        QVERIFY(page.details()->pnlLeft()->isVisibleTo(&page));

        // No record behind the row: the editor commands leave it alone.
        Dialogs::takeModalCount();
        RecordCommands::editRecord(list);
        RecordCommands::deleteRecord(list);
        QCOMPARE(Dialogs::takeModalCount(), 0);
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(list->rowCount(), 4);

        // The other modes search codes as before.
        page.edtSearchKey()->setText(QStringLiteral("2RS"));
        page.rbFuzzy()->click();
        for (int r = 0; r < list->rowCount(); ++r)
            QVERIFY(list->row(r).idSuffix != 0);
        QVERIFY(list->rowCount() >= 2);
    }

    void batchDecodesCancelsAndExports()
    {
        QStringList lines;
        for (int i = 0; i < 120; ++i)
            lines << (i % 2 ? QStringLiteral("6205-2RSH/C3") : QStringLiteral("6205-2Z/QQ"));
        BatchDecodeWindow form(m_fx->dm(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        form.memInput()->setPlainText(lines.join(u'\n'));
        form.decodeAll();
        QCOMPARE(form.results().size(), 120);
        QCOMPARE(form.tblResult()->rowCount(), 120);
        QCOMPARE(form.tblResult()->item(0, BatchDecodeWindow::ColUnknown)->text(), QStringLiteral("QQ"));
        QCOMPARE(form.tblResult()->item(1, BatchDecodeWindow::ColCodes)->text(), QStringLiteral("6205 2RSH C3"));
        QVERIFY(form.btnExport()->isEnabled());

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.csv"));
        form.exportTo(file);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(readDesignations(csv.readAll(), true), lines);

        // A disk that cannot take the export keeps the old file and says why.
        SmallDisk disk(64);
        if (disk.isMounted()) {
            const QString full = disk.filePath(QStringLiteral("out.csv"));
            QFile old(full);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old export\r\n");
            old.close();
            disk.fill();
            try {
                form.exportTo(full);
                QFAIL("an export to a full disk reported success");
            } catch (const AppError& error) {
                QVERIFY2(error.message().startsWith(QStringLiteral("磁盘空间不足，文件未保存：")), qPrintable(error.message()));
            }
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old export\r\n"));
        }

        // Cancel takes effect between chunks.
        connect(&form, &BatchDecodeWindow::progressed, &form, [&form] { form.btnCancel()->click(); });
        form.decodeAll();
        QVERIFY(form.wasCancelled());
        QCOMPARE(form.results().size(), BatchDecodeWindow::Chunk);
        QVERIFY(form.btnDecode()->isEnabled());
        QVERIFY(!form.btnCancel()->isEnabled());

        // A list file goes into the input field, one designation a line.
        const QString list = dir.filePath(QStringLiteral("list.csv"));
        QFile out(list);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("型号,数量\n6206 ZZCM,3\n");
        out.close();
        form.loadFile(list);
        QCOMPARE(form.memInput()->toPlainText(), QStringLiteral("6206 ZZCM"));
    }

    // KV_DECODER_SCREENSHOT=<folder> with KV_DECODER_DATA=<folder holding a built database> saves
    // the query page and the batch window decoding on that data.
    void screenshots()
    {
        const QString out = qEnvironmentVariable("KV_DECODER_SCREENSHOT");
        const QString data = qEnvironmentVariable("KV_DECODER_DATA");
        if (out.isEmpty() || data.isEmpty())
            QSKIP("KV_DECODER_SCREENSHOT and KV_DECODER_DATA not set");
        m_fx.reset();
        CodeDatabase dm(data);
        {
            QueryPage page(dm);
            page.resize(609, 560);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            page.cbbBrand()->setCurrentIndex(page.cbbBrand()->findText(QStringLiteral("SKF")));
            page.edtSearchKey()->setText(QStringLiteral("6205-2RSH/C3"));
            page.rbReverse()->click();
            page.codeList()->focusRow(1);
            page.codeList()->selectRow(1);
            QTest::qWait(50);
            QVERIFY(page.grab().save(out + QStringLiteral("/decoder-page.png")));
            // The basic designation's row with its dimensions in the details panel.
            page.edtSearchKey()->setText(QStringLiteral("32210 J2/Q"));
            page.rbReverse()->click();
            page.codeList()->focusRow(0);
            page.codeList()->selectRow(0);
            QTest::qWait(50);
            QVERIFY(page.grab().save(out + QStringLiteral("/decoder-dimensions.png")));
            BatchDecodeWindow form(dm, DesignationDecoder::brandIdByName(dm.connection(), QStringLiteral("SKF")));
            form.memInput()->setPlainText(QStringLiteral("6205-2RSH/C3\nW 6004-2Z\n7310 BECBM\nNU 2210 ECP/C3\n"
                                                       "22220 E/C3\n6205-2Z/XQ9\n32210 J2/Q\nHK2016"));
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.decodeAll();
            QTest::qWait(50);
            QVERIFY(form.grab().save(out + QStringLiteral("/decoder-batch.png")));
        }
    }

private:
    std::unique_ptr<Fixture> m_fx;
};

KELVARION_TEST_MAIN(TestDecoder)
#include "test_decoder.moc"
