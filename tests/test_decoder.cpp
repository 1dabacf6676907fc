/*
 * Feeds bearing designations, whole customer lines and list files to the decoder and compares the
 * parts, brands, notes, doubts and CSV it produces with literal expectations. Most tests are a
 * pair: a _data function fills a table, and the function of the same name runs once per row and
 * fetches the columns by name. Results are flattened to text by rowsText() or codesText() before
 * they are compared, so a change in those formats breaks many rows at once. A decoder built with a
 * brand id reads with that brand's codes; one built without an id weighs the brands against each
 * other. The codes and brands come from the fixture database held in m_fx, so the expectations
 * hold for its contents only.
 */
#include "batch/batchdecodewindow.h"
#include "codelist/recordcommands.h"
#include "codelist/codedetailspanel.h"
#include "codelist/codelistconfig.h"
#include "codelist/codelistview.h"
#include "data/codedatabase.h"
#include "data/protectedtext.h"
#include "decoder/decodetable.h"
#include "decoder/designationdecoder.h"
#include "decoder/linelayout.h"
#include "decodercodes.h"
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
using DecoderCodes::brandId;

namespace {

// "position code[=typed text] type" per row.
QString rowsText(const Decoding& d)
{
    // The result is one string, so a failing QCOMPARE shows the whole decoding at once. A part
    // typed 2rsh for the code 2RSH of deep groove ball bearings becomes "后缀 2RSH=2rsh 深沟球轴承".
    QStringList rows;
    for (const DecodedPart& p : d.parts) {
        // An unknown part has its typed text as code and an empty bearing type, so its row ends in
        // a blank: "未识别 W ". In the middle of a result that gives two blanks before the bar, and
        // the expected strings must keep them.
        QString row = positionText(p.kind) + u' ' + p.code;
        // The comparison is case-sensitive, so c3 for the code C3 does show as C3=c3.
        if (p.text != p.code)
            row += u'=' + p.text;
        rows << row + u' ' + p.bearingType;
    }
    return rows.join(QStringLiteral(" | "));
}

// Blanks and dashes part a designation like a hyphen: not what the fold test is about.
bool isSeparatorLike(const QString& c)
{
    // The string must not be empty, because front() reads its first UTF-16 unit. A character above
    // U+FFFF starts with a surrogate, which is neither space nor dash, so it is not counted as a
    // separator.
    return c.front().isSpace() || c.front().category() == QChar::Punctuation_Dash;
}

} // namespace

// Qt Test finds the tests through the meta-object, so a new test must be a private slot. The names
// init and cleanup and the ending _data have a fixed meaning there and are not run as tests.
class TestDecoder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row, not just once per test function, so every row works
    // on the fixture that openFixture() returns for it.
    void init()
    {
        Dialogs::resetForTest();
        Dialogs::setAutomatic(true);
        m_fx = DecoderCodes::openFixture();
    }
    // Qt Test runs this after a failed row too. The decoders are locals of the test functions and
    // are gone by now, so none of them outlives the data manager it was built from.
    void cleanup() { m_fx.reset(); }

    // The column "rows" holds the exact text of rowsText(), blanks included. decodes() also
    // derives from it whether the decoding must count as fully explained.
    void decodes_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("rows");
        // The first two rows share this result, so separators must make no difference: 62052RSHC3
        // has to be cut into 6205, 2RSH and C3 although nothing marks the borders.
        const QString plain = QStringLiteral("基本代号 6205 深沟球轴承 | 后缀 2RSH 深沟球轴承 | 后缀 C3 通用");
        QTest::newRow("separators") << "SKF"
                                    << "6205-2RSH/C3" << plain;
        QTest::newRow("no separators") << "SKF"
                                       << "62052RSHC3" << plain;
        // The code is shown in its listed upper-case spelling while the part's text keeps the case
        // that was typed, hence the equals signs.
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
        // W is a known prefix code, as the row above shows, but a code counts only in its own
        // position. Behind the basic designation the same letter must be reported as unknown.
        QTest::newRow("prefix code after the basic designation is unknown")
            << "SKF"
            << "6205W" << QStringLiteral("基本代号 6205 深沟球轴承 | 未识别 W ");
        // Unknown text must not stop the reading: 2Z is still found after XY and C3 after Q9, and
        // the two unknown pieces are not merged.
        QTest::newRow("unknown parts each their own row")
            << "SKF"
            << "XY6205-2Z/Q9/C3"
            << QStringLiteral("未识别 XY  | 基本代号 6205 深沟球轴承 | 后缀 2Z 深沟球轴承 | 未识别 Q9  | 后缀 C3 通用");
        QTest::newRow("type letters") << "SKF"
                                      << "NU 2210 ECP/C3"
                                      << QStringLiteral("基本代号 NU 2210 圆柱滚子轴承 | 后缀 ECP 通用 | 后缀 C3 通用");
        // E is listed for more than one bearing type, and the basic designation picks the meaning:
        // 22220 gives the spherical roller bearing's E, while 6205 in the next row gives the deep
        // groove ball bearing's.
        QTest::newRow("code of the basic type")
            << "SKF"
            << "22220 E/C3" << QStringLiteral("基本代号 22220 调心滚子轴承 | 后缀 E 调心滚子轴承 | 后缀 C3 通用");
        QTest::newRow("same code, other type")
            << "SKF"
            << "6205 E" << QStringLiteral("基本代号 6205 深沟球轴承 | 后缀 E 深沟球轴承");
        QTest::newRow("type from the prefix")
            << "NSK"
            << "HR32208J" << QStringLiteral("前缀 HR 圆锥滚子轴承 | 基本代号 32208 圆锥滚子轴承 | 后缀 J 圆锥滚子轴承");
        // The typed text is cut as 18 + 0205, while the codes shown are 180000 and 6205. The texts
        // of the parts joined together give the input again; the codes do not.
        QTest::newRow("old numeric type code")
            << "国标旧代号"
            << "180205" << QStringLiteral("前缀 180000=18 深沟球轴承 | 基本代号 6205=0205 深沟球轴承");
        // Four digits of no known series still make a basic designation, but one with an empty
        // type. The type behind 2Z therefore comes from the code itself.
        QTest::newRow("digits of no known series")
            << "SKF"
            << "9999-2Z" << QStringLiteral("基本代号 9999  | 后缀 2Z 深沟球轴承");
        QTest::newRow("no basic designation") << "SKF"
                                              << "ABC" << QStringLiteral("未识别 ABC ");
        // No equals sign is expected here, so the part's text must already be half-width. Had it
        // kept the full-width form, rowsText() would show 6206=６２０６.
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
        // ZZ has to stay one unknown part. Reading it as Z followed by Z would explain everything
        // with a code the designation does not mean.
        QTest::newRow("one code twice in a row") << "FAG" << "6204ZZ"
                                                 << QStringLiteral("基本代号 6204 深沟球轴承 | 未识别 ZZ ");
        // Set codes and the preload letter after them.
        QTest::newRow("set code with preload")
            << "SKF" << "7012 ACD/P4ATBTB"
            << QStringLiteral("基本代号 7012 角接触球轴承 | 后缀 ACD 角接触球轴承 | 后缀 P4A 角接触球轴承 | "
                              "后缀 TBT 角接触球轴承 | 后缀 B 通用");
        // B has two meanings. After a set code, as in TBT + B above, it is the general preload
        // letter; directly after 7205 it is the angular contact code, which
        // explainsAndWarns_data() expects to be explained as 40°.
        QTest::newRow("preload letter alone is no preload")
            << "SKF" << "7205 B" << QStringLiteral("基本代号 7205 角接触球轴承 | 后缀 B 角接触球轴承");
        // Glued text with one accepted cut: 7014, C, TYN, SU, L, P4. L is read as a code of its
        // own only because SU, a set code, stands before it.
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
        // The 10 replaces the last two digits of the cone's number, so the cup is LM11910;
        // explainsAndWarns_data() checks that. The part itself keeps the short form as typed.
        QTest::newRow("inch short cup") << "SKF" << "LM11949/10"
                                        << QStringLiteral("基本代号 LM11949/10 圆锥滚子轴承（英制）");
        QTest::newRow("inch plain numbers") << "SKF" << "25580/25520"
                                            << QStringLiteral("基本代号 25580/25520 圆锥滚子轴承（英制）");
        QTest::newRow("inch with a six-digit cone") << "SKF" << "HM518445/HM518410"
                                                    << QStringLiteral("基本代号 HM518445/HM518410 圆锥滚子轴承（英制）");
        // A letter at the end of a part number belongs to it; the cup's is its own number.
        QTest::newRow("inch numbers ending in a letter") << "SKF" << "387A/382A"
                                                         << QStringLiteral("基本代号 387A/382A 圆锥滚子轴承（英制）");
        QTest::newRow("inch cone ending in a letter") << "SKF" << "LM48548A/LM48510"
                                                      << QStringLiteral("基本代号 LM48548A/LM48510 圆锥滚子轴承（英制）");
        QTest::newRow("inch cup ending in a letter") << "SKF" << "594/592A"
                                                     << QStringLiteral("基本代号 594/592A 圆锥滚子轴承（英制）");
        // Digits, a slash and digits, much like 594/592A above, yet this must stay a metric deep
        // groove ball bearing and not become a cone and cup.
        QTest::newRow("metric slash bore stays") << "SKF" << "618/500"
                                                 << QStringLiteral("基本代号 618/500 深沟球轴承");
        // Five digits of the wider 622 and 623 series are one basic designation, not 6220 + 5.
        QTest::newRow("622 series") << "SKF" << "62205-2RS"
                                    << QStringLiteral("基本代号 62205 深沟球轴承 | 后缀 2RS 深沟球轴承");
        QTest::newRow("623 series") << "SKF" << "62310 2RSH/C3"
                                    << QStringLiteral("基本代号 62310 深沟球轴承 | 后缀 2RSH 深沟球轴承 | 后缀 C3 通用");
        // Old national seven-digit designation and an accessory joined with "+".
        QTest::newRow("old seven digits") << "国标旧代号" << "7000106"
                                          << QStringLiteral("前缀 7000100=70001 深沟球轴承 | 基本代号 16006=06 深沟球轴承");
        // EK is two codes, E and K. The accessory's code is only H, while its text is the whole "H
        // 322", so the number is kept in the text and not in the code.
        QTest::newRow("adapter sleeve")
            << "SKF" << "22222 EK/C3 + H 322"
            << QStringLiteral("基本代号 22222 调心滚子轴承 | 后缀 E 调心滚子轴承 | 后缀 K 通用 | 后缀 C3 通用 | "
                              "附件 H=H 322 通用");
        // Text behind the plus is kept together: XY 12 is one unknown part including its blank,
        // whereas W-123 above falls into two.
        QTest::newRow("unknown accessory") << "SKF" << "6205-2Z + XY 12"
                                           << QStringLiteral("基本代号 6205 深沟球轴承 | 后缀 2Z 深沟球轴承 | 未识别 XY 12 ");
        // A plus followed by nothing but separators must add no part at all. An empty unknown part
        // would make the decoding count as not fully explained.
        QTest::newRow("separators alone after the plus")
            << "SKF" << "6205-2Z + -" << QStringLiteral("基本代号 6205 深沟球轴承 | 后缀 2Z 深沟球轴承");
        // Sizes in millimetres: read as parts, never as bore codes.
        QTest::newRow("needle Fw/width") << "SKF" << "NK 40/20" << QStringLiteral("基本代号 NK 40/20 滚针轴承");
        // The type shown is the one the code is listed for, not that of the basic designation, so
        // 2RS says deep groove ball bearing even beside a needle roller bearing.
        QTest::newRow("drawn cup") << "SKF" << "HK2020-2RS"
                                   << QStringLiteral("基本代号 HK2020 滚针轴承 | 后缀 2RS 深沟球轴承");
        QTest::newRow("thrust needle") << "SKF" << "AXK 4060" << QStringLiteral("基本代号 AXK 4060 推力滚子轴承");
        QTest::newRow("track roller") << "SKF" << "NATR 8" << QStringLiteral("基本代号 NATR 8 滚针轴承");
        // The upper case of ß is SS, so positions found in upper-cased text are one too high
        // behind it. They must be mapped back, or 2Z would be cut at the wrong place in the typed
        // text.
        QTest::newRow("upper case that grows inside")
            << "SKF" << QStringLiteral("6205-ß-2Z")
            << QStringLiteral("基本代号 6205 深沟球轴承 | 未识别 ß  | 后缀 2Z 深沟球轴承");
    }
    void decodes()
    {
        QFETCH(QString, brand);
        QFETCH(QString, designation);
        QFETCH(QString, rows);
        const DesignationDecoder decoder(m_fx->dm(), brandId(m_fx->dm(), brand));
        const Decoding d = decoder.decode(designation);
        QCOMPARE(rowsText(d), rows);
        // A chosen brand stays in the result even when nothing was recognised, as for ABC. Without
        // a chosen brand the field can be empty; see allBrands().
        QCOMPARE(d.brand, brand);
        // Ties the flag to the expected text, so a new row needs no column for it. A missing
        // bearing type does not count as unexplained: 9999-2Z has none and is still fully
        // explained.
        QCOMPARE(d.fullyExplained(), !rows.contains(QStringLiteral("未识别")));
    }

    void explanationsAndNotes()
    {
        const DesignationDecoder decoder(m_fx->dm(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        Decoding d = decoder.decode(QStringLiteral("6205-2RSH/C3"));
        // Index 1 is 2RSH, because the basic designation is part 0 when no prefix stands before
        // it.
        QCOMPARE(decoder.explanation(d.parts[1]), QStringLiteral("两侧改进型接触式密封圈。"));
        // The last two digits of 6205 are the bore code: 05 times 5 gives 25 mm.
        QVERIFY(decoder.explanation(d.parts[0]).contains(QStringLiteral("内径 25 mm")));
        QVERIFY(d.notes.isEmpty());

        // A code with a meaning per bearing type, none of them the basic one's: say which was taken.
        d = decoder.decode(QStringLiteral("6205 CA"));
        QCOMPARE(d.notes.size(), 1);
        QVERIFY(
            d.notes[0].contains(QStringLiteral("调心滚子轴承")) && d.notes[0].contains(QStringLiteral("角接触球轴承")));
        // Here one of the meanings of CA belongs to the basic designation's own type, so nothing
        // had to be chosen and no note may appear.
        QVERIFY(decoder.decode(QStringLiteral("22220 CA")).notes.isEmpty());

        // NU2210 + C3 and NU221 + 0C3 explain the same: the longer basic wins and the other is named.
        d = decoder.decode(QStringLiteral("NU2210C3"));
        // The basic designation keeps the spacing that was typed: NU2210 here, but NU 2210 where
        // decodes_data() types a blank.
        QCOMPARE(rowsText(d), QStringLiteral("基本代号 NU2210 圆柱滚子轴承 | 后缀 C3 通用"));
        QCOMPARE(d.notes.size(), 1);
        QVERIFY(d.notes[0].contains(QStringLiteral("NU221")));
    }

    // An empty brand means that no brand may win. The column "others" lists the brands whose
    // reading is as good as the winner's, in the order the decoder reports them.
    void allBrands_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QStringList>("others");
        QTest::newRow("only one brand explains it") << "6206 ZZCM"
                                                    << "NSK" << QStringList();
        QTest::newRow("longest codes decide") << "6205-2RSH/C3"
                                              << "SKF" << QStringList();
        // C3 is known to both brands, so NSK is reported with SKF as its equal. FAG is not listed
        // because the fixture has no C3 for it, which a row of readsLines_data() relies on as
        // well.
        QTest::newRow("two explain it alike") << "6205/C3"
                                              << "NSK" << QStringList { "SKF" };
        // NSK's E is for cylindrical roller bearings: a reading of another type does not tie.
        QTest::newRow("the code made for the bearing type") << "22220 E"
                                                            << "SKF" << QStringList();
        QTest::newRow("doubled code over one code twice") << "6204ZZCM"
                                                          << "NSK" << QStringList();
        QTest::newRow("fewer and longer codes") << "7309AC/DB"
                                                << "SKF" << QStringList();
        // The reading as a modern designation uses no code of any brand, so the brand stays empty.
        // Were the old national reading to win, its name would stand here.
        QTest::newRow("modern over old national") << "51105"
                                                  << "" << QStringList();
        QTest::newRow("old-style number stays old") << "180205"
                                                    << "国标旧代号" << QStringList();
        // Five digits of no modern series are the old 80000 type, never an unknown "8" or a
        // basic designation of no type.
        QTest::newRow("old number of five digits") << "80205"
                                                   << "国标旧代号" << QStringList();
        QTest::newRow("nonsense") << "XYZ-123"
                                  << "" << QStringList();
        QTest::newRow("letters beside unknown text") << "6205-2QQ"
                                                     << "" << QStringList();
        // NSK reads G + JN and SKF reads GJ + N. Both explain all three letters with two codes, so
        // neither number nor length of the codes decides, and the other brand must be named.
        QTest::newRow("equal readings named") << "6205 GJN"
                                              << "NSK" << QStringList { "SKF" };
        // A basic designation alone is the same with every maker, so it must not be credited to
        // one.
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
        // Without a brand id the decoder has to find the brand itself.
        const DesignationDecoder decoder(m_fx->dm());
        const Decoding d = decoder.decode(designation);
        QCOMPARE(d.brand, brand);
        QCOMPARE(d.otherBrands, others);
        // Brands that read the text another way and stay equal are said to, with their codes.
        const bool otherReading = std::any_of(d.notes.cbegin(), d.notes.cend(),
            [](const QString& n) { return n.startsWith(QStringLiteral("有歧义：按 SKF 的代码同样可读作 6205 GJ N")); });
        // This checks both directions: 6205 GJN must carry the note and no other row may. 6205/C3
        // ties with SKF as well, but both brands read the same codes there, so there is no second
        // reading to mention.
        QCOMPARE(otherReading, designation == QLatin1String("6205 GJN"));
        // When no brand wins, no part may refer to a stored code; an id of 0 stands for no such
        // reference.
        if (brand.isEmpty())
            QVERIFY(std::none_of(d.parts.cbegin(), d.parts.cend(), [](const DecodedPart& p) { return p.id != 0; }));
    }

    // What the decoding says beside the parts: codes of another bearing type, codes that
    // contradict, sizes written in millimetres, inch part numbers.
    void explainsAndWarns_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("designation");
        // Counts from 0 over all parts, the basic designation included. In 22222 EK/C3 + H 322 the
        // accessory is part 4, after 22222, E, K and C3.
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("says"); // in that part's explanation
        QTest::addColumn<QString>("never"); // nowhere in that part's explanation
        QTest::addColumn<QString>("note"); // in one of the notes, or none at all when empty
        // The mismatch has to be reported twice: in the explanation of the code itself and in a
        // note on the whole designation.
        QTest::newRow("40° code on a cylindrical roller bearing")
            << "SKF" << "NNU 4930 B" << 1 << QStringLiteral("注意：此代码用于角接触球轴承，与基本代号的圆柱滚子轴承不符")
            << QString() << QStringLiteral("代码 B 是角接触球轴承的代码，与基本代号的轴承类型（圆柱滚子轴承）不符");
        QTest::newRow("taper code on a deep groove ball bearing")
            << "NSK" << "6205X" << 1 << QStringLiteral("注意") << QString() << QStringLiteral("代码 X 是圆锥滚子轴承的代码");
        QTest::newRow("code of the type: no warning") << "SKF" << "7205 B" << 1 << QStringLiteral("接触角 40°。")
                                                       << QStringLiteral("注意") << QString();
        // With NTN chosen, U is decoded and warned about. When all brands are weighed, the same
        // 7205 U must not make any brand win; see allBrands_data().
        QTest::newRow("tapered roller code on an angular contact bearing")
            << "NTN" << "7205 U" << 1 << QStringLiteral("注意：此代码用于圆锥滚子轴承，与基本代号的角接触球轴承不符")
            << QString() << QStringLiteral("代码 U 是圆锥滚子轴承的代码，与基本代号的轴承类型（角接触球轴承）不符");
        QTest::newRow("the same code on a tapered roller bearing")
            << "NTN" << "32210U" << 1 << QStringLiteral("国际互换型圆锥滚子轴承。") << QStringLiteral("注意") << QString();
        // Series 622 with bore code 05 gives 5 × 5 = 25 mm. The text that must not appear would
        // come from cutting the number as 6220 + 5.
        QTest::newRow("bore code of the 622 series") << "SKF" << "62205" << 0
                                                     << QStringLiteral("内径代号 05，内径 25 mm") << QStringLiteral("6220：")
                                                     << QString();
        // VM is cut into V and M, and part 1 is V, the code for no cage. M names a cage, so the
        // note must mention both.
        QTest::newRow("full complement with a cage")
            << "SKF" << "NU 2210 VM" << 1 << QStringLiteral("无保持架的设计。") << QString()
            << QStringLiteral("代码 V 与 M 互相矛盾：满装滚动体的轴承没有保持架");
        QTest::newRow("two clearances") << "SKF" << "6205 C3C4" << 1 << QStringLiteral("径向游隙") << QString()
                                        << QStringLiteral("代码 C3 与 C4 互相矛盾：同一轴承只有一种游隙");
        // Part 4 is the last B, after 7012, ACD, P4A and TBT. Its explanation must be the preload,
        // not the contact angle that the same letter gives in 7205 B.
        QTest::newRow("preload") << "SKF" << "7012 ACD/P4ATBTB" << 4 << QStringLiteral("中预紧。") << QString()
                                 << QString();
        // 40 and 20 are millimetres for Fw and width. The forbidden text is what the slash would
        // mean in 618/500, where the bore follows it.
        QTest::newRow("needle Fw and width") << "SKF" << "NK 40/20" << 0 << QStringLiteral("Fw 40 mm，宽度 20 mm")
                                             << QStringLiteral("内径 20") << QString();
        QTest::newRow("drawn cup") << "SKF" << "HK0609" << 0 << QStringLiteral("Fw 6 mm，宽度 9 mm")
                                   << QStringLiteral("内径代号") << QString();
        // Six digits split into two sizes of three, 100 and 135. Taking the last two as a bore
        // code would give the forbidden 35.
        QTest::newRow("thrust needle") << "SKF" << "AXK 100135" << 0 << QStringLiteral("内径 100 mm，外径 135 mm")
                                       << QStringLiteral("内径代号 35") << QString();
        // The digits split into 15 and 42. Read as a bore code, 42 would give 42 × 5 = 210 mm,
        // which is why 210 must not appear.
        QTest::newRow("track roller bore") << "SKF" << "NUTR 1542" << 0 << QStringLiteral("内径 15 mm，外径 42 mm")
                                           << QStringLiteral("210") << QString();
        QTest::newRow("stud track roller") << "SKF" << "KR 16" << 0 << QStringLiteral("外径 16 mm")
                                           << QStringLiteral("内径 16") << QString();
        // Without the slash the digits cannot be divided into Fw and width, so the decoder has to
        // say so. The forbidden 100 mm would be 20 × 5, the ending read as a bore code.
        QTest::newRow("needle spelling of no sizes") << "SKF" << "NK 4020" << 0 << QStringLiteral("不能读出尺寸")
                                                     << QStringLiteral("内径 100") << QString();
        // The explanation must give the full cup number, built from LM119 and 10. The forbidden
        // text is the 10 read as a bore after a slash.
        QTest::newRow("inch short cup") << "SKF" << "LM11949/10" << 0 << QStringLiteral("外圈（杯）LM11910")
                                        << QStringLiteral("内径 10 mm，") << QString();
        // The digits are a part number and say nothing of the size; 49 read as a bore code would
        // give 49 × 5 = 245 mm.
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
        const DesignationDecoder decoder(m_fx->dm(), brandId(m_fx->dm(), brand));
        const Decoding d = decoder.decode(designation);
        // The check must come before parts[part] is read, since an index beyond the list is not
        // allowed. On failure it leaves the function and prints the parts that were found.
        QVERIFY2(part < d.parts.size(), qPrintable(rowsText(d)));
        const QString text = decoder.explanation(d.parts[part]);
        QVERIFY2(text.contains(says), qPrintable(text));
        if (!never.isEmpty())
            QVERIFY2(!text.contains(never), qPrintable(text));
        const QString notes = d.notes.join(u'\n');
        // An empty note forbids just two kinds of warning, a type that does not match and codes
        // that contradict. Notes of other kinds may still be there.
        if (note.isEmpty())
            QVERIFY2(!notes.contains(QStringLiteral("不符")) && !notes.contains(QStringLiteral("矛盾")), qPrintable(notes));
        else
            QVERIFY2(notes.contains(note), qPrintable(notes));
    }

    // Lines as customers write them: the brand a line names, what is set aside, several
    // designations in one line, and whether each decoding is clean or needs checking (and why).
    void readsLines_data()
    {
        QTest::addColumn<QString>("brand"); // chosen; empty for all brands
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("designations"); // "as typed=brand:codes"
        QTest::addColumn<QString>("setAside");
        QTest::addColumn<QStringList>("doubts"); // per designation: empty when clean, else part of the reason
        // One designation without doubt is a list of one empty string, not an empty list:
        // readsLines() reads one entry for each designation, so both lists need the same length.
        const QStringList clean { QString() };
        const QStringList twoClean { QString(), QString() };
        // A brand named in the line decides the codes, in any case, spaced or glued.
        QTest::newRow("brand before") << "" << "SKF 6206-2Z/C3" << QStringList { "6206-2Z/C3=SKF:6206 2Z C3" }
                                      << "" << clean;
        QTest::newRow("brand after, other letters") << "" << "6308ZZC3 NSK" << QStringList { "6308ZZC3=NSK:6308 ZZ C3" }
                                                    << "" << clean;
        QTest::newRow("brand glued after digits") << "" << "6308ZZC3NSK" << QStringList { "6308ZZC3=NSK:6308 ZZ C3" }
                                                  << "" << clean;
        QTest::newRow("brand glued, lower case") << "" << "skf6205-2z" << QStringList { "6205-2z=SKF:6205 2Z" } << ""
                                                 << clean;
        QTest::newRow("brand in Chinese") << "" << QStringLiteral("斯凯孚 6205-2RSH/C3")
                                          << QStringList { "6205-2RSH/C3=SKF:6205 2RSH C3" } << "" << clean;
        // The name in the line beats the choice made beforehand. readsLines() also requires a note
        // on it, because the result then differs from what was chosen.
        QTest::newRow("the line's brand over the chosen one")
            << "NSK" << "SKF 6205-2Z" << QStringList { "6205-2Z=SKF:6205 2Z" } << "" << clean;
        // Words, quantities and list marks are set aside, never read as codes.
        QTest::newRow("quantity") << "" << QStringLiteral("6205-2RS 10个") << QStringList { "6205-2RS=SKF:6205 2RS" }
                                  << QStringLiteral("10个") << clean;
        // Words before and after the designation are collected in the order of the line and joined
        // with one blank.
        QTest::newRow("words around") << "" << QStringLiteral("进口原装 6204ZZ 急需")
                                      << QStringList { "6204ZZ=NSK:6204 ZZ" } << QStringLiteral("进口原装 急需") << clean;
        // Three kinds of extra text in one line: the numbering 1. and the multiplier x2套 are set
        // aside, while the sleeve stays in the designation. Its number 316 does not show among the
        // codes, because the accessory's code is H.
        QTest::newRow("numbering, sleeve, multiplier")
            << "" << QStringLiteral("1. 22216EK+H316 x2套") << QStringList { "22216EK+H316=SKF:22216 E K H" }
            << QStringLiteral("1. x2套") << clean;
        QTest::newRow("bullet and pcs") << "SKF" << QStringLiteral("• 6205-2Z *10 PCS")
                                        << QStringList { "6205-2Z=SKF:6205 2Z" } << QStringLiteral("• *10 PCS") << clean;
        // The full-width colon inside 数量：20 comes back as a plain one, and the colon after 型号 is
        // dropped together with the designation it led to.
        QTest::newRow("labelled quantity") << "SKF" << QStringLiteral("型号：6205-2Z 数量：20")
                                           << QStringList { "6205-2Z=SKF:6205 2Z" } << QStringLiteral("型号 数量:20")
                                           << clean;
        // The expected designation is half-width because it is taken from read.line, which is the
        // normalised line and not the raw input.
        QTest::newRow("full width") << "" << QStringLiteral("６２０５－２ＲＳ") << QStringList { "6205-2RS=SKF:6205 2RS" }
                                    << "" << clean;
        // Several designations in one line.
        QTest::newRow("enumeration comma, each")
            << "" << QStringLiteral("6205-2RS、6206-2RS 各10个")
            << QStringList { "6205-2RS=SKF:6205 2RS", "6206-2RS=SKF:6206 2RS" } << QStringLiteral("各10个") << twoClean;
        QTest::newRow("comma") << "" << "6204ZZ, 6205ZZ" << QStringList { "6204ZZ=NSK:6204 ZZ", "6205ZZ=NSK:6205 ZZ" }
                               << "" << twoClean;
        // A cell with nothing but a number is a quantity, not a designation, and is set aside
        // without casting doubt on the others.
        QTest::newRow("cells with a quantity cell") << "" << "6204ZZ\t6205ZZ\t10"
                                                    << QStringList { "6204ZZ=NSK:6204 ZZ", "6205ZZ=NSK:6205 ZZ" } << "10"
                                                    << twoClean;
        // A blank parts two designations only when each side is one by itself. In 6205 C3HT below
        // it is an ordinary separator inside one designation.
        QTest::newRow("blank between whole designations")
            << "" << "6204ZZ 6205ZZ" << QStringList { "6204ZZ=NSK:6204 ZZ", "6205ZZ=NSK:6205 ZZ" } << "" << twoClean;
        // 6206-2Z is a whole designation, so the slash divides the line. C3 in the next row is not
        // one, and the 10 of LM11949/10 belongs to the inch number, so those slashes stay inside.
        QTest::newRow("slash between whole designations")
            << "SKF" << "6205-2Z/6206-2Z" << QStringList { "6205-2Z=SKF:6205 2Z", "6206-2Z=SKF:6206 2Z" } << ""
            << twoClean;
        QTest::newRow("slash inside a designation") << "SKF" << "6205-2RSH/C3"
                                                    << QStringList { "6205-2RSH/C3=SKF:6205 2RSH C3" } << "" << clean;
        QTest::newRow("slash of an inch cup") << "SKF" << "LM11949/10" << QStringList { "LM11949/10=SKF:LM11949/10" }
                                              << "" << clean;
        QTest::newRow("two brands, each its own") << "" << QStringLiteral("SKF 6205-2Z、NSK 6206ZZ")
                                                  << QStringList { "6205-2Z=SKF:6205 2Z", "6206ZZ=NSK:6206 ZZ" } << ""
                                                  << twoClean;
        // Readings ranked so that the one explaining everything wins.
        QTest::newRow("grease code after clearance") << "SKF" << "6205 C3HT" << QStringList { "6205 C3HT=SKF:6205 C3 HT" }
                                                     << "" << clean;
        // Never confidently wrong: each reason in a sentence.
        QTest::newRow("code the line's brand lacks")
            << "" << QStringLiteral("FAG 6205-2RSR-C3 10个") << QStringList { "6205-2RSR-C3=FAG:6205 2RSR" }
            << QStringLiteral("10个") << QStringList { QStringLiteral("“C3”不是 FAG 的已知代码") };
        // The codes are read without trouble, but a set-aside word that is not in the word list
        // might matter, so the result is not clean. The known word 急需 above casts no doubt.
        QTest::newRow("word in no list") << "SKF" << QStringLiteral("6205-2Z 电机用") << QStringList { "6205-2Z=SKF:6205 2Z" }
                                         << QStringLiteral("电机用") << QStringList { QStringLiteral("“电机用”不在常用词表中") };
        // The cut before 10个 is still made, but nothing separates the quantity from 2Z, so the
        // result must be marked for checking. With a blank between them, as in the row "quantity",
        // it is clean.
        QTest::newRow("quantity against the designation")
            << "SKF" << QStringLiteral("6205-2Z10个") << QStringList { "6205-2Z=SKF:6205 2Z" } << QStringLiteral("10个")
            << QStringList { QStringLiteral("数量紧接在型号后面") };
        // The prefix HR stands for tapered roller bearings, while the digits 6205 belong to a deep
        // groove series. The codes are all known, so only the reason tells that they do not fit
        // together.
        QTest::newRow("type from a prefix against the digits")
            << "NSK" << "HR6205" << QStringList { "HR6205=NSK:HR 6205" } << ""
            << QStringList { QStringLiteral("按前缀代码定为圆锥滚子轴承，而数字系列是深沟球轴承") };
        QTest::newRow("two makers read it differently") << "" << "6205 GJN" << QStringList { "6205 GJN=NSK:6205 G JN" }
                                                        << "" << QStringList { QStringLiteral("按 NSK 和 SKF 的代码读法或含义不同") };
        QTest::newRow("code of another type") << "SKF" << "NNU 4930 B" << QStringList { "NNU 4930 B=SKF:NNU 4930 B" }
                                              << "" << QStringList { QStringLiteral("代码 B 是角接触球轴承的代码") };
        QTest::newRow("contradicting codes") << "SKF" << "NU 2210 VM" << QStringList { "NU 2210 VM=SKF:NU 2210 V M" }
                                             << "" << QStringList { QStringLiteral("互相矛盾") };
        // decode() puts this second reading in a note, as explanationsAndNotes() checks; for a
        // line it must also become the reason for doubt.
        QTest::newRow("basic designation cut two ways")
            << "SKF" << "NU2210C3" << QStringList { "NU2210C3=SKF:NU2210 C3" } << ""
            << QStringList { QStringLiteral("基本代号也可读作 NU221") };
        QTest::newRow("digits of no series") << "SKF" << "9999-2Z" << QStringList { "9999-2Z=SKF:9999 2Z" } << ""
                                             << QStringList { QStringLiteral("从数字不能判断轴承类型") };
        QTest::newRow("meaning chosen among types") << "SKF" << "6205 CA" << QStringList { "6205 CA=SKF:6205 CA" } << ""
                                                    << QStringList { QStringLiteral("代码 CA 的含义随轴承类型而定") };
        // The expected codes leave XQ9 out: codesText() lists what was recognised, so the unknown
        // text shows up only in the doubt.
        QTest::newRow("unknown text") << "SKF" << "6205-2Z/XQ9" << QStringList { "6205-2Z/XQ9=SKF:6205 2Z" } << ""
                                      << QStringList { QStringLiteral("“XQ9”不是 SKF 的已知代码") };
        // Without a designation both lists are empty and the whole line is set aside. The doubt
        // then belongs to the line itself; see the end of readsLines().
        QTest::newRow("no designation at all") << "" << QStringLiteral("询价 谢谢") << QStringList() << QStringLiteral("询价 谢谢")
                                               << QStringList();
    }
    void readsLines()
    {
        QFETCH(QString, brand);
        QFETCH(QString, line);
        QFETCH(QStringList, designations);
        QFETCH(QString, setAside);
        QFETCH(QStringList, doubts);
        const DesignationDecoder decoder(m_fx->dm(), brandId(m_fx->dm(), brand));
        const LineDecoding read = decoder.decodeLine(line);
        QStringList got;
        for (const Decoding& d : read.designations)
            got << d.designation + u'=' + d.brand + u':' + codesText(d);
        // Comes before the loop, because a failure here leaves the function. After it the number
        // of designations is the one the row names, and doubts[i] is in range as long as the row
        // gives one entry for each.
        QCOMPARE(got, designations);
        QCOMPARE(read.setAside, setAside);
        QCOMPARE(read.setAsidePart().has_value(), !setAside.isEmpty());
        for (qsizetype i = 0; i < read.designations.size(); ++i) {
            const Decoding& d = read.designations[i];
            // A row with an empty reason demands a clean decoding; otherwise a part of the
            // reason's sentence is enough.
            QVERIFY2(doubts[i].isEmpty() ? d.isClean() : d.doubt.contains(doubts[i]), qPrintable(d.doubt));
            // One sentence: no full stop but the last.
            QVERIFY2(d.doubt.count(u'。') == (d.isClean() ? 0 : 1) && (d.isClean() || d.doubt.endsWith(u'。')),
                qPrintable(d.doubt));
            // The designation is the text of the line it was read from.
            QCOMPARE(read.line.mid(d.lineStart, d.lineEnd - d.lineStart), d.designation);
            // No part is ever set-aside text or a brand's name.
            for (const DecodedPart& part : d.parts)
                QVERIFY2(!setAside.contains(part.text) || part.text.size() < 2, qPrintable(part.text));
        }
        // all_of() is true for an empty list, so a line without any designation has to be ruled
        // out separately. It must not count as clean.
        QCOMPARE(read.isClean(), !designations.isEmpty() && std::all_of(doubts.cbegin(), doubts.cend(), [](const QString& s) {
            return s.isEmpty();
        }));
        // The doubt of the line is set only when no designation was found. Doubts about a single
        // designation are kept in that designation.
        QCOMPARE(read.doubt.isEmpty(), !designations.isEmpty());
        // The test for an empty list has to stand before front(). The note is looked for in the
        // first designation only.
        if (!brand.isEmpty() && !read.brandsNamed.isEmpty() && read.brandsNamed.front() != brand)
            QVERIFY2(read.designations.front().notes.join(u'\n').contains(QStringLiteral("行中写明品牌")),
                qPrintable(read.designations.front().notes.join(u'\n')));
    }

    // Every character whose upper case, lower case or case fold is longer or shorter than itself
    // stays whole: no part begins or ends inside it, and the basic designation next to it is
    // still 6205 ("ŉ6205-2Z" read "ʼN" + 6205 as N 6205 before). The characters are taken from
    // Unicode itself, each before, inside and after a designation; one decoder serves them all.
    void foldsMapBack()
    {
        const DesignationDecoder decoder(m_fx->dm(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        QStringList wrong;
        int tried = 0;
        // The loop starts behind ASCII, whose letters change case without changing length, and
        // runs through the first two Unicode planes.
        for (char32_t u = 0xA0; u <= 0x1FFFF; ++u) {
            // Surrogates are halves of a UTF-16 pair and no characters by themselves.
            if (u >= 0xD800 && u <= 0xDFFF)
                continue;
            const QString c = QString::fromUcs4(&u, 1);
            if (QChar::category(u) == QChar::Other_NotAssigned || isSeparatorLike(c))
                continue;
            // Sizes count UTF-16 units. Characters that keep their length in all three mappings
            // cannot shift a position, so they are skipped.
            if (c.toUpper().size() == c.size() && c.toCaseFolded().size() == c.size() && c.toLower().size() == c.size())
                continue;
            ++tried;
            for (const QString& designation : { c + QStringLiteral("6205-2Z"), QStringLiteral("6205-") + c
                     + QStringLiteral("-2Z"), QStringLiteral("6205-2Z") + c }) {
                const Decoding d = decoder.decode(designation);
                int holding = 0;
                QString basic;
                for (const DecodedPart& part : d.parts) {
                    // A character split between two parts, or lost, is contained in none of them
                    // and leaves the count at 0. Exactly 1 means that a single part holds it
                    // whole.
                    holding += part.text.contains(c) ? 1 : 0;
                    if (part.kind == PartKind::Basic)
                        basic = part.text;
                }
                // The decoding must not be clean either, since the added character is no known
                // code. Failures are collected instead of ending the loop, so one run lists every
                // character that goes wrong.
                if (holding != 1 || basic != QLatin1String("6205") || d.isClean())
                    wrong << QStringLiteral("U+%1 in %2: %3").arg(quint32(u), 4, 16, QLatin1Char('0')).arg(designation, rowsText(d));
            }
        }
        // Guards against passing for nothing: if the filters above let hardly any character
        // through, the list of failures would be empty as well.
        QVERIFY2(tried > 100, qPrintable(QString::number(tried))); // ß, ŉ, ǰ, ΐ, the ligatures, Greek with iota …
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    void codesAreReadOncePerRun()
    {
        const DesignationDecoder decoder(m_fx->dm(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        // The order is the point of the test: the decoder is built first and the table emptied
        // afterwards. If decode() or explanation() went back to t_suffixs, 2RSH and C3 would no
        // longer be found.
        m_fx->dm().connection().execute(QStringLiteral("DELETE FROM t_suffixs"));
        const Decoding d = decoder.decode(QStringLiteral("6205-2RSH/C3"));
        QVERIFY(d.fullyExplained());
        QCOMPARE(decoder.explanation(d.parts[2]), QStringLiteral("径向游隙大于普通组。"));
    }

    void csvReadsBack()
    {
        const DesignationDecoder decoder(m_fx->dm(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        // The second designation contains a comma and quotation marks, so its cell must be quoted
        // and the marks doubled to survive the way out and back.
        const QList<Decoding> list
            = { decoder.decode(QStringLiteral("6205-2RSH/C3")), decoder.decode(QStringLiteral("62,05 \"Q\"")) };
        const QByteArray bytes = exportCsv(list, decoder);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // Skips the three bytes of the UTF-8 byte order mark checked above; left in, the mark
        // would become part of the first heading.
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], (QStringList { "型号", "品牌", "代码", "未识别", "说明", "d", "D", "B/T/H" }));
        QCOMPARE(rows[1].mid(0, 4), (QStringList { "6205-2RSH/C3", "SKF", "6205 2RSH C3", "" }));
        QVERIFY(rows[1][4].contains(QStringLiteral("2RSH（后缀）：两侧改进型接触式密封圈。")));
        // Two line breaks make three lines in the cell, one each for 6205, 2RSH and C3.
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
        // The first character alone decides. A real suffix such as -2Z gets the apostrophe too,
        // although it is no formula.
        QTest::newRow("minus for a real reason") << "-2Z" << "'-2Z";
        QTest::newRow("plain designation") << "6205-2Z" << "6205-2Z";
        // An apostrophe that was typed gets a second one. Otherwise reading the export back would
        // take the typed one for the mark and return 6205 without it.
        QTest::newRow("apostrophe of its own") << "'6205" << "''6205";
    }

    void csvFormulasNeutralised()
    {
        QFETCH(QString, designation);
        QFETCH(QString, cell);
        const DesignationDecoder decoder(m_fx->dm(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        const QByteArray bytes = exportCsv({ decoder.decode(designation) }, decoder);
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1][0], cell);
        // Looks at every cell of the row, not just the designation, since typed text can also
        // reach the columns for unknown text and explanations. Tab and carriage return are
        // forbidden at the start as well.
        for (const QString& field : rows[1])
            QVERIFY2(field.isEmpty() || !QStringLiteral("=+-@\t\r").contains(field.front()), qPrintable(field));
        // The added apostrophe must be taken off again, so the exported file gives back exactly
        // the text that was decoded.
        QCOMPARE(readDesignations(bytes, true), QStringList { designation });
    }

    void readsLists_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QStringList>("designations");
        // Blanks at both ends are trimmed and empty lines dropped, but the blank inside W 6004
        // stays.
        QTest::newRow("text, CRLF and blank lines")
            << QByteArray("6205-2Z\r\n\r\n  W 6004 \r\n") << false << QStringList { "6205-2Z", "W 6004" };
        // Only the first cell of each row is read. The quoted comma does not end the cell, and a
        // row whose first cell is empty gives no designation.
        QTest::newRow("csv first column")
            << QByteArray("6205-2Z,x\n\"62,05\",y\n,z\n") << true << QStringList { "6205-2Z", "62,05" };
        // The bytes A3 AD are no valid UTF-8 but are the full-width hyphen in GBK, and it stays
        // full-width in the result. The literal is split because the 2 would otherwise be taken as
        // another digit of the hex escape.
        QTest::newRow("GBK text") << QByteArray("6205\xA3\xAD"
                                                "2Z\n")
                                  << false << QStringList { QStringLiteral("6205－2Z") };
        // One bad byte marks its own line instead of refusing the file.
        QTest::newRow("one bad UTF-8 byte")
            << QByteArray("型号清单\n6205-2Z\n62\xE8\n6206-2Z\n") << false
            << QStringList { QStringLiteral("型号清单"), QStringLiteral("6205-2Z"), QStringLiteral("62\uFFFD"),
                   QStringLiteral("6206-2Z") };
        // The length is passed because the constructor would otherwise stop at the NUL: 8 bytes
        // for the first line, then 2 + 1 + 3, makes 14. The literal is split so that 06 does not
        // become part of the hex escape.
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

private:
    // Set only between init() and cleanup(), so tests may use it without a check but must not keep
    // anything that refers to it.
    std::unique_ptr<Fixture> m_fx;
};

// The .moc file has to be included after the class. TestDecoder is declared in a .cpp file, so its
// meta-object code comes in this way, and without it the program does not link.
KELVARION_TEST_MAIN(TestDecoder)
#include "test_decoder.moc"
