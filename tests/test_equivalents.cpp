#include "app/commandline.h"
#include "app/commandoutput.h"
#include "data/apppaths.h"
#include "batch/batchdecodewindow.h"
#include "batch/decodingmodel.h"
#include "batchtesting.h"
#include "decodercodes.h"
#include "data/codedatabase.h"
#include "decoder/decodetable.h"
#include "decoder/designationdecoder.h"
#include "equivalents/equivalentfinder.h"
#include "lookup/equivalentsmodel.h"
#include "lookup/equivalentspanel.h"
#include "lookup/listcommandbar.h"
#include "lookup/querypage.h"
#include "data/xlsxworkbook.h"
#include "samplebuilder.h"
#include "testmain.h"

#include <QApplication>
#include <QHash>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QPushButton>
#include <QToolButton>
#include "ui/dialogs.h"
#include <QListWidget>
#include <QScopeGuard>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QTextStream>

#include <memory>

// The shipped data written at other makers: the designation a buyer would order there, and a
// note for every code that has no counterpart, never a guess.
namespace {

// Separators a maker allows either way do not make a designation different.
QString normalised(const QString& designation)
{
    QString out;
    for (const QChar c : designation) {
        if (c != u' ' && c != u'-')
            out += c;
    }
    return out;
}

} // namespace

class TestEquivalents : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<CodeDatabase> m_db;
    std::unique_ptr<Equivalents::EquivalentFinder> m_finder;

    // An empty brand: every brand's codes, as when none is chosen.
    Decoder::Decoding decode(const QString& designation, const QString& brand)
    {
        const int id = brand.isEmpty() ? 0 : Decoder::DesignationDecoder::brandIdByName(m_db->connection(), brand);
        Decoder::DesignationDecoder decoder(*m_db, id);
        return decoder.decode(designation);
    }

    struct Run
    {
        int status = -1;
        QString out, err;
    };
    Run run(const QStringList& arguments, const QString& directory)
    {
        Run r;
        QString input;
        QTextStream in(&input), out(&r.out), err(&r.err);
        r.status = CommandLine::runEquivalents(arguments, directory, in, out, err);
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        SampleBuilder::build(QStringLiteral(KV_SAMPLE_DATA_DIR), m_dir.path());
        // Start-up opens a file with the two extra key tables as it opens the plain one.
        m_db = std::make_unique<CodeDatabase>(m_dir.path());
        m_finder = std::make_unique<Equivalents::EquivalentFinder>(m_db->connection());
        QVERIFY(m_finder->hasFeatureKeys());
    }

    void cleanupTestCase()
    {
        m_finder.reset();
        m_db.reset();
    }

    void writesAtOtherMakers_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("notes"); // a part of the notes; empty when every code has its counterpart

        using Status = Equivalents::Equivalent::Status;
        const auto row = [](const char* name, const char* designation, const char* from, const char* to,
                             const char* expected, Status status = Status::Complete, const char* notes = "") {
            QTest::newRow(name) << QString::fromUtf8(designation) << QString::fromUtf8(from) << QString::fromUtf8(to)
                                << QString::fromUtf8(expected) << int(status) << QString::fromUtf8(notes);
        };
        const Status secondary = Status::Secondary, incomplete = Status::Incomplete;
        // The examples a buyer meets most.
        row("sealed C3 at NSK", "6205-2RS1/C3", "SKF", "NSK", "6205DDUC3");
        row("sealed C3 at NTN", "6205-2RS1/C3", "SKF", "NTN", "6205LLUC3");
        row("sealed C3 at FAG", "6205-2RS1/C3", "SKF", "FAG", "6205-2RSR-C3");
        row("sealed C3 national", "6205-2RS1/C3", "SKF", "GB/T 272", "6205-2RS/C3");
        row("sealed C3 at KOYO", "6205-2RS1/C3", "SKF", "KOYO", "6205-2RSC3");
        row("sealed C3 at NACHI", "6205-2RS1/C3", "SKF", "NACHI", "6205-2NSEC3");
        row("shields at NSK", "6206-2Z", "SKF", "NSK", "6206ZZ");
        row("shields at NTN", "6206-2Z", "SKF", "NTN", "6206ZZ");
        row("shields at FAG", "6206-2Z", "SKF", "FAG", "6206-2ZR");
        row("shields at NACHI", "6206-2Z", "SKF", "NACHI", "6206ZZE");
        row("non-contact seals", "6203LLB", "NTN", "NSK", "6203VV");
        row("clearance at NSK", "6308/C3", "SKF", "NSK", "6308C3");
        row("clearance at FAG", "6308/C3", "SKF", "FAG", "6308-C3");
        row("snap ring at NSK", "6205 NR", "SKF", "NSK", "6205NR");
        row("snap ring at NTN", "6205 NR", "SKF", "NTN", "6205NR");
        row("snap ring at FAG", "6205 NR", "SKF", "FAG", "6205-NR");
        // Back from the other makers and the national standard.
        row("NSK to SKF", "6205DDUC3", "NSK", "SKF", "6205-2RS1/C3");
        row("FAG to SKF", "6205-2RSR-C3", "FAG", "SKF", "6205-2RS1/C3");
        row("national to NSK", "6205-2RS/C3", "GB/T 272", "NSK", "6205DDUC3");
        row("second NACHI spelling read", "6206ZZ", "NACHI", "SKF", "6206-2Z");
        // The maker's own designation comes back as typed, codes without a key included.
        row("same maker unchanged", "22220EAE4C3", "NSK", "NSK", "22220EAE4C3");
        row("same maker keeps its own codes", "W 6205-2Z/C3GJN", "SKF", "SKF", "W 6205-2Z/C3GJN");
        // Normal clearance is the standard: nobody writes it out and nobody misses it.
        row("normal clearance not written at SKF", "6205ZZCN", "NSK", "SKF", "6205-2Z");
        row("normal clearance not written nationally", "6205ZZCN", "NSK", "GB/T 272", "6205-2Z");
        // One code that means two things, written as two codes elsewhere.
        row("shields and snap ring at NSK", "6205-2ZNR", "SKF", "NSK", "6205ZZNR");
        row("shields and snap ring at FAG", "6205-2ZNR", "SKF", "FAG", "6205-2ZR-NR");
        // Two codes that one maker writes as one.
        row("P6 and C3 combined nationally", "6205/P63", "SKF", "GB/T 272", "6205/P63");
        row("P6 and C3 apart at NSK", "6205/P63", "SKF", "NSK", "6205C3P6");
        row("matched pair abroad", "7210C/P5DB", "GB/T 272", "NSK", "7210CDBP5");
        row("matched pair nationally", "7210A5DB", "NSK", "LYC", "7210AC/DB");
        row("reinforced cylindrical", "NU206E", "NSK", "FAG", "NU206-E");
        // The thin-section series 618 and 619: NSK, NTN and KOYO write 68 and 69.
        row("618 at NSK", "61805-2RS1", "SKF", "NSK", "6805DDU");
        row("618 at NTN", "61805-2RS1", "SKF", "NTN", "6805LLU");
        row("618 at KOYO", "61805-2RS1", "SKF", "KOYO", "6805-2RS");
        row("618 kept at FAG", "61805-2RS1", "SKF", "FAG", "61805-2RSR");
        row("69 back at SKF", "6905ZZ", "NSK", "SKF", "61905-2Z");
        row("69 stays 69 between NSK and NTN", "6905ZZ", "NSK", "NTN", "6905ZZ");
        // Contact angles of angular contact ball bearings are kept, or the row is incomplete.
        row("15 degrees", "7205C/P5", "GB/T 272", "NSK", "7205CP5");
        row("40 degrees of the optimised design", "7205 BEP", "SKF", "FAG", "7205-B-TVP");
        row("40 degrees with a cage without counterpart", "7205 BEP", "SKF", "NSK", "7205B", secondary,
            "无对应代码：P（玻璃纤维增强聚酰胺 66 窗式保持架");
        row("universal matching without counterpart", "7205 BECBP", "SKF", "NSK", "7205B", incomplete,
            "不完整（缺 CB）。无对应代码：CB；P（");
        row("angle without counterpart", "7205 BECBP", "SKF", "LYC", "7205", incomplete, "不完整（缺 BE、CB）");
        row("40 degrees back at SKF", "7205BDB", "NSK", "SKF", "7205 B/DB");
        // 30 degrees: NSK writes A, NTN and KOYO write nothing; SKF has no code for it.
        row("30 degrees not written at NTN", "7205A", "NSK", "NTN", "7205");
        row("30 degrees written at NSK", "7205", "NTN", "NSK", "7205A");
        row("30 degrees between makers that write nothing", "7205", "KOYO", "NTN", "7205");
        row("30 degrees without counterpart", "7205A", "NSK", "SKF", "7205", incomplete, "不完整（缺 A）");
        row("another angle asked, no 30 degrees", "7205B", "NTN", "NSK", "7205B");
        // The lubrication groove and holes in the outer ring: SKF W33, NSK E4, NTN D1.
        row("groove at NSK", "22210KW33C3", "TIMKEN", "NSK", "22210KE4C3");
        row("groove at NTN", "22210KW33C3", "TIMKEN", "NTN", "22210KD1C3");
        row("groove back at SKF", "22210KD1C3", "NTN", "SKF", "22210 K/C3W33");
        row("groove after clearance at SKF", "22210KW33C3", "TIMKEN", "SKF", "22210 K/C3W33");
        row("groove before clearance at NACHI", "22220 K/C3W33", "SKF", "NACHI", "22220KW33C3");
        row("groove before clearance at KOYO", "22220 K/C3W33", "SKF", "KOYO", "22220KW33C3");
        row("stabilised last at TIMKEN", "22220 K/C3S1W33", "SKF", "TIMKEN", "22220KW33C3S1");
        // Holes without a groove, running accuracy and stabilisation of spherical roller bearings.
        row("holes without groove at NSK", "22220KW20C3", "TIMKEN", "NSK", "22220KE3C3");
        row("running accuracy and C3 apart at FAG", "22220 K/C083", "SKF", "FAG", "22220-K-T52BW-C3");
        row("running accuracy and C3 joined at SKF", "22220-K-C3-T52BW", "FAG", "SKF", "22220 K/C083");
        row("stabilised at NSK", "22220 K/C3S1", "SKF", "NSK", "22220KC3S11");
        // Spherical roller bearing designs are each maker's own: never written as the same, the close
        // ones named with what differs.
        row("steel-cage design at NSK", "22220 CC/W33", "SKF", "NSK", "22220E4", incomplete,
            "不完整（缺 CC）。无对应代码：CC（SKF 调心滚子轴承 CC 设计");
        row("steel-cage design named close at NTN", "22220 CC/W33", "SKF", "NTN", "22220D1", incomplete,
            "相近：EA，同为对称滚子、冲压钢保持架");
        row("brass-cage design named close at TIMKEN", "22220CAME4C3", "NSK", "TIMKEN", "22220W33C3", incomplete,
            "相近：EM，同为机加工黄铜保持架");
        row("tapered bore and C3", "22220 EK/C3", "SKF", "NSK", "22220KC3", incomplete, "相近：EA");
        row("national design code between national makers", "22220CC/W33", "ZWZ", "HRB", "22220CC/W33");
        row("national design close to SKF's", "22220 CC/W33", "SKF", "ZWZ", "22220/W33", incomplete, "相近：CC，");
        row("running accuracy before clearance at TIMKEN", "22220 K/C083", "SKF", "TIMKEN", "22220KC08C3");
        // SKF's EC design of cylindrical roller bearings is close to the others' E, not the same.
        // SKF writes the cage right after EC (ECP, ECJ, ECM): a code of its own, so the cage carries over
        // while EC is named close.
        row("EC design close to E at FAG", "NU 206 ECP", "SKF", "FAG", "NU206-TVP2", incomplete,
            "不完整（缺 EC）。无对应代码：EC（SKF 圆柱滚子轴承的 EC 优化设计");
        row("EC design named at NSK", "NU 206 ECJ", "SKF", "NSK", "NU206W", incomplete, "相近：E，同为加强型圆柱滚子轴承");
        row("EC's steel cage at NTN", "NU310ECJ", "SKF", "NTN", "NU310J", incomplete, "不完整（缺 EC）。");
        row("EC's brass cage at NSK", "NU2216ECM", "SKF", "NSK", "NU2216M", incomplete, "不完整（缺 EC）。");
        row("EC's brass cage at FAG, clearance kept", "NU1010ECM/C3", "SKF", "FAG", "NU1010-M-C3", incomplete,
            "不完整（缺 EC）。");
        row("E design and its cage JA at NSK", "22310 EJA/VA405", "SKF", "NSK", "22310", incomplete,
            "不完整（缺 E、JA、VA405）。");
        row("E design close to EC at SKF", "NU206EM", "NSK", "SKF", "NU 206 M", incomplete, "相近：EC，");
        // Insert bearings: SKF's YAR 2.. and the others' UC2.. share locking and sizes, not the seals;
        // SKF's other Y-bearings have no counterpart to write.
        row("Y-bearing as UC at NSK", "YAR 205-2F", "SKF", "NSK", "UC205", incomplete, "相近的是 UC2..");
        row("Y-bearing inch bore at NTN", "YAR 207-104-2F", "SKF", "NTN", "UC207-20", incomplete, "密封结构不同");
        row("UC as Y-bearing at SKF", "UC205", "NSK", "SKF", "YAR205", incomplete, "须写 -2F 或 -2RF");
        row("UC inch bore at SKF", "UC205-16", "NTN", "SKF", "YAR205-100", incomplete, "YAR 2..-2F");
        row("UC between Japanese makers", "UC208", "NSK", "KOYO", "UC208");
        row("eccentric collar Y-bearing not invented at KOYO", "YET 205", "SKF", "KOYO", "", incomplete,
            "KOYO 没有与 SKF YAT、YET、YEL、YSA 直接对应的型号写法");
        row("no insert codes at FAG", "UC205", "NSK", "FAG", "", incomplete, "资料中没有 FAG 的外球面轴承代码");
        row("Schaeffler insert not invented at NSK", "GRAE30", "INA", "NSK", "", incomplete,
            "NSK 没有与 Schaeffler GRAE 直接对应的型号写法");
        // Motor clearance CM: each maker's own range.
        row("motor clearance close at NTN", "6205ZZCM", "NSK", "NTN", "6205ZZ", incomplete,
            "不完整（缺 CM）。无对应代码：CM（NSK 电机用深沟球轴承的专用径向游隙 CM（范围比普通组窄）；相近：CM，");
        row("motor clearance without counterpart at SKF", "6205-2RSCM", "KOYO", "SKF", "6205-2RS1", incomplete,
            "不完整（缺 CM）");
        // Tapered roller bearings: the ISO 355 outer ring is written by the makers that write it;
        // each maker's own improvement is named and secondary; the standard pressed-steel cage is not written.
        row("tapered at NSK", "32210 J2/Q", "SKF", "NSK", "32210J", secondary, "无对应代码：Q（制造厂自有");
        row("tapered at KOYO", "32210 J2/Q", "SKF", "KOYO", "32210JR", secondary, "无对应代码：Q（");
        row("tapered at NTN", "32210 J2/Q", "SKF", "NTN", "32210", secondary, "无对应代码：Q（");
        row("tapered back at SKF", "HR32210J", "NSK", "SKF", "32210", secondary, "无对应代码：HR（");
        row("tapered from NTN at KOYO", "4T-32210", "NTN", "KOYO", "32210JR", secondary, "无对应代码：4T-（");
        row("ISO 355 dimensions", "32010 X", "SKF", "FAG", "32010-X");
        row("ISO 355 dimensions without counterpart", "32010 X", "SKF", "NSK", "32010J", incomplete, "不完整（缺 X）");
        // Secondary codes are named, the rest can be ordered; a code that defines the bearing makes it incomplete.
        row("cage without counterpart", "6205-2RSR-TVH", "FAG", "NSK", "6205DDU", secondary,
            "无对应代码：TVH（玻璃纤维增强聚酰胺 66 实体保持架，滚动体引导）");
        row("low-friction seal at NSK", "6205-2RSL", "SKF", "NSK", "6205", incomplete,
            "不完整（缺 2RSL）。无对应代码：2RSL（两面低摩擦轻接触式橡胶密封圈；相近：DDU");
        row("low-friction seal at NTN", "6205-2RSL", "SKF", "NTN", "6205LLH");
        row("a code without a key", "W 6205-2Z", "SKF", "NSK", "6205ZZ", incomplete, "不完整（缺 W）。无对应代码：W");
        row("vibration group abroad", "6205-2RS/Z2", "GB/T 272", "SKF", "6205-2RS1", incomplete,
            "不完整（缺 /Z2）。无对应代码：/Z2（振动加速度级 Z2 组）");
        row("velocity group abroad", "6205-2RS/V2", "GB/T 272", "NSK", "6205DDU", incomplete, "/V2（振动速度级 V2 组）");
        row("unknown text named apart", "6205-2RS1/C3#", "SKF", "NSK", "6205DDUC3", incomplete, "不完整。未识别：#");
        row("vibration group nationally", "6205-2RS/Z2", "GB/T 272", "ZWZ", "6205-2RS/Z2");
        // A maker without codes for the bearing type gets nothing written.
        row("type not listed", "6218-2RS1", "SKF", "IKO", "", incomplete, "不完整。资料中没有 IKO 的深沟球轴承代码");
        row("type not in the data", "1205-K-TVH-C3", "FAG", "NSK", "", incomplete, "资料中没有 NSK 的调心球轴承代码");
        // An old national number is compared as the designation written today (80205 = 6205-2Z).
        row("old national number", "80205", "旧国标", "NSK", "6205ZZ");
        // With all brands the decoder reads it by the old national codes too.
        row("old national number, all brands", "80205", "", "NSK", "6205ZZ");
        row("old national number to the national standard", "80205", "", "GB/T 272", "6205-2Z");
        row("old sealed number at SKF", "180205", "", "SKF", "6205-2RS1");
        row("old 25 degrees at NSK", "46205", "", "NSK", "7205A5");
        row("old spherical roller with tapered bore at FAG", "113516", "", "FAG", "22216-K");
        // An old number the old tables do not give is not a modern basic designation.
        row("old number of no table row", "51105", "旧国标", "NSK", "", incomplete, "须先换算为现行型号再对照");
        // Polyamide cages: the same material and guidance carry one key, a window cage or a cage
        // named only by its resin another.
        row("glass-fibre polyamide cage at SKF", "1205-K-TVH-C3", "FAG", "SKF", "1205 KTN9/C3");
        row("window cage at SKF", "7205-B-TVP", "FAG", "SKF", "7205 BP");
        row("resin cage and design apart at NTN", "NU206ET", "NSK", "NTN", "NU206ET2");
        row("resin cage and design as one code at NSK", "NU206ET2", "NTN", "NSK", "NU206ET");
        row("resin cage only close to a window cage", "NU206ET", "NSK", "FAG", "NU206-E", secondary,
            "无对应代码：ET（聚酰胺树脂保持架（型录未注明玻璃纤维增强和引导方式，结构随轴承类型而定）；相近：TVP2，");
        // Needle roller bearings: machined-ring and drawn-cup seals are written differently.
        row("machined-ring seals at IKO", "NA4905-2RSR", "INA", "IKO", "NA4905UU");
        row("one machined-ring seal at INA", "NA4905U", "IKO", "INA", "NA4905-RSR");
        row("drawn-cup seals at NTN", "HK2016-2RS", "INA", "NTN", "HK2016LL");
        row("drawn-cup seals at INA", "HK2020LL", "NTN", "INA", "HK2020-2RS");
        // IKO and NSK sell drawn cups under series of their own: the copied basic designation is flagged first.
        row("drawn cup at IKO flagged", "HK2020LL", "NTN", "IKO", "HK2020", incomplete,
            "不完整（缺 LL）。IKO 冲压外圈滚针轴承不用 HK/BK 基本代号（另有 TA、TLA 等系列），须按尺寸另查。无对应代码：LL（冲压外圈滚针轴承两面接触式密封圈；相近：UU，");
        row("closed drawn cup at IKO flagged", "BK2016", "INA", "IKO", "BK2016", incomplete, "不完整。IKO 冲压外圈滚针轴承不用 HK/BK");
        row("drawn cup at NSK flagged", "HK2020", "INA", "NSK", "HK2020", incomplete, "不完整。NSK 公制冲压外圈滚针轴承用 FJ 系列代号");
        row("double row of needles", "HK2030ZW", "NTN", "INA", "HK2030-ZW");
        row("needle seals without counterpart", "NA4905-2RSR", "INA", "KOYO", "NA4905", incomplete,
            "不完整（缺 2RSR）。无对应代码：2RSR（两面接触式橡胶密封圈）");
        // The order of the groups: SKF puts clearance before sets, stabilisation and lubrication.
        row("clearance before a set at SKF", "7205BDBC3", "NSK", "SKF", "7205 B/C3DB");
        row("precision before a set at SKF", "7205BDBP6", "NSK", "SKF", "7205 B/P6DB");
        row("precision and clearance joined at SKF", "6205C3P6", "NSK", "SKF", "6205/P63");
    }

    void writesAtOtherMakers()
    {
        QFETCH(QString, designation);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        QFETCH(int, status);
        QFETCH(QString, notes);

        const Decoder::Decoding decoding = decode(designation, from);
        const Equivalents::Equivalent e = m_finder->equivalent(decoding, to);
        QCOMPARE(normalised(e.designation), normalised(expected));
        QCOMPARE(int(e.status()), status);
        QCOMPARE(e.complete(), status == int(Equivalents::Equivalent::Status::Complete));
        if (notes.isEmpty())
            QCOMPARE(e.notes(), QString());
        else
            QVERIFY2(e.notes().contains(notes), qPrintable(e.notes()));
    }

    // The examples are printed exactly as each maker writes them, separators included; the
    // maker's own designation keeps the spaces it was typed with.
    void writesSeparatorsExactly()
    {
        const Decoder::Decoding decoding = decode(QStringLiteral("6205-2RS1/C3"), QStringLiteral("SKF"));
        QCOMPARE(m_finder->equivalent(decoding, QStringLiteral("FAG")).designation, QStringLiteral("6205-2RSR-C3"));
        QCOMPARE(m_finder->equivalent(decoding, QStringLiteral("GB/T 272")).designation, QStringLiteral("6205-2RS/C3"));
        const Decoder::Decoding tapered = decode(QStringLiteral("32210 J2/Q"), QStringLiteral("SKF"));
        QCOMPARE(m_finder->equivalent(tapered, QStringLiteral("SKF")).designation, QStringLiteral("32210 J2/Q"));
        QCOMPARE(m_finder->equivalent(decode(QStringLiteral("6205NR"), QStringLiteral("NSK")), QStringLiteral("SKF"))
                     .designation,
            QStringLiteral("6205 NR"));
    }

    // Only makers with codes for the bearing type are offered, never the typed designation's own.
    void offersMakersOfTheType_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<bool>("offered");

        QTest::newRow("deep groove at NSK") << "6205-2RS1/C3" << "SKF" << "NSK" << true;
        QTest::newRow("deep groove nationally") << "6205-2RS1/C3" << "SKF" << "GB/T 272" << true;
        QTest::newRow("not its own maker") << "6205-2RS1/C3" << "SKF" << "SKF" << false;
        QTest::newRow("no deep groove at TIMKEN") << "6205-2RS1/C3" << "SKF" << "TIMKEN" << false;
        QTest::newRow("no deep groove at IKO") << "6205-2RS1/C3" << "SKF" << "IKO" << false;
        QTest::newRow("old national system has another basic designation") << "6205-2RS1/C3" << "SKF"
                                                                          << "旧国标" << false;
        QTest::newRow("tapered at TIMKEN") << "32210 J2/Q" << "SKF" << "TIMKEN" << true;
    }

    void offersMakersOfTheType()
    {
        QFETCH(QString, designation);
        QFETCH(QString, from);
        QFETCH(QString, brand);
        QFETCH(bool, offered);
        QCOMPARE(m_finder->targetBrands(decode(designation, from)).contains(brand), offered);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("firstLine"); // of standard output; empty when nothing is printed

        const QString e = QStringLiteral("--equivalents");
        QTest::newRow("full equivalent") << QStringList { e, "--brand", "SKF", "--to", "NSK", "6205-2RS1/C3" } << 0
                                         << "6205-2RS1/C3\tNSK\t6205DDUC3\t";
        QTest::newRow("every maker of the type")
            << QStringList { e, "--brand", "SKF", "6205-2RS1/C3" } << 0 << "6205-2RS1/C3\tFAG\t6205-2RSR-C3\t";
        QTest::newRow("a code without counterpart")
            << QStringList { e, "--brand", "SKF", "--to", "NSK", "W 6205-2Z" } << 1
            << "W 6205-2Z\tNSK\t6205ZZ\t不完整（缺 W）。无对应代码：W";
        // A secondary code is named but the designation can be ordered.
        QTest::newRow("only a secondary code without counterpart")
            << QStringList { e, "--brand", "FAG", "--to", "NSK", "6205-2RSR-TVH" } << 0
            << "6205-2RSR-TVH\tNSK\t6205DDU\t无对应代码：TVH（玻璃纤维增强聚酰胺 66 实体保持架，滚动体引导）";
        QTest::newRow("one incomplete among several")
            << QStringList { e, "--brand", "SKF", "--to", "NSK", "6205-2RS1", "22220 CC/W33" } << 1
            << "6205-2RS1\tNSK\t6205DDU\t";
        QTest::newRow("no basic designation") << QStringList { e, "--brand", "SKF", "HELLO" } << 1
                                              << "HELLO\t\t\t没有找到基本代号，无法对照";
        QTest::newRow("over-long designation")
            << QStringList { e, "--brand", "SKF", QString(201, u'6') } << 1 << QString();
        QTest::newRow("control characters shown harmless")
            << QStringList { e, "--brand", "SKF", "--to", "NSK", QStringLiteral("6205\x1b[2J") } << 1 << QString();
        QTest::newRow("unknown target brand") << QStringList { e, "--to", "ACME", "6205" } << 2 << QString();
        QTest::newRow("unknown source brand") << QStringList { e, "--brand", "ACME", "6205" } << 2 << QString();
        QTest::newRow("no designation") << QStringList { e, "--brand", "SKF" } << 2 << QString();
        QTest::newRow("--to without a name") << QStringList { e, "6205", "--to" } << 2 << QString();
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, firstLine);
        const Run r = run(arguments, m_dir.path());
        QCOMPARE(r.status, status);
        const QString first = r.out.section(u'\n', 0, 0);
        if (!firstLine.isEmpty())
            QCOMPARE(first, firstLine);
        // Nothing the terminal would act on reaches it, and every line has four fields.
        QVERIFY(!r.out.contains(QChar(0x1b)));
        for (const QString& line : r.out.split(u'\n', Qt::SkipEmptyParts))
            QCOMPARE(line.count(u'\t'), 3);
        if (status == 2)
            QVERIFY(r.out.isEmpty() && !r.err.isEmpty());
    }

    // In "反向" mode the tab beside the decoded rows lists the designation at each other maker;
    // a row goes to the clipboard as brand, equivalent and notes.
    void queryPageTab()
    {
        QueryPage page(*m_db);
        page.resize(1000, 640);
        page.show();
        auto* panel = page.findChild<EquivalentsPanel*>();
        QVERIFY(panel);
        QCOMPARE(page.pages()->indexOf(panel), -1); // only beside decoded rows
        page.cbbBrand()->setCurrentIndex(page.cbbBrand()->findText(QStringLiteral("SKF")));
        page.rbReverse()->setChecked(true);
        QCOMPARE(page.pages()->tabText(page.pages()->indexOf(panel)), QStringLiteral("互换对照"));
        page.edtSearchKey()->setText(QStringLiteral("6205-2RS1/C3"));
        page.search();

        QTableView* table = panel->table();
        const auto cell = [table](int row, int column) { return table->model()->index(row, column).data().toString(); };
        QHash<QString, int> rowOf;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            rowOf.insert(cell(row, EquivalentsModel::ColBrand), row);
        QVERIFY(!rowOf.contains(QStringLiteral("SKF")));
        QVERIFY(rowOf.contains(QStringLiteral("NSK")));
        const int nsk = rowOf.value(QStringLiteral("NSK"));
        QCOMPARE(cell(nsk, EquivalentsModel::ColEquivalent), QStringLiteral("6205DDUC3"));
        table->selectRow(nsk);
        panel->copySelectedRow();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("6205-2RS1/C3\tNSK\t6205DDUC3"));

        // A code without counterpart is named on its brand's row and copied with it.
        page.edtSearchKey()->setText(QStringLiteral("6205-2RSL"));
        page.search();
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (cell(row, EquivalentsModel::ColBrand) == QLatin1String("NSK"))
                table->selectRow(row);
        }
        panel->copySelectedRow();
        QVERIFY2(QApplication::clipboard()->text().startsWith(
                     QStringLiteral("6205-2RSL\tNSK\t6205\t不完整（缺 2RSL）。无对应代码：2RSL")),
            qPrintable(QApplication::clipboard()->text()));
        if (qEnvironmentVariableIsSet("KV_EQUIVALENTS_SCREENSHOT")) {
            // Complete, secondary and incomplete rows in the blocks of one line.
            page.edtSearchKey()->setText(QStringLiteral("6205-2RS1/C3、6205 TN9、6205-2RSL 各2套"));
            page.search();
            page.pages()->setCurrentWidget(panel);
            QVERIFY(page.grab().save(qEnvironmentVariable("KV_EQUIVALENTS_SCREENSHOT")));
        }
        page.rbFuzzy()->setChecked(true);
        QCOMPARE(page.pages()->indexOf(panel), -1);
    }

    // A line of several designations gives a block each, with the rows the command line prints
    // for them. Complete, secondary and incomplete rows look different: an incomplete one is
    // greyed and struck through and names the missing code, never shown as one to order.
    void queryPageTabBlocksAndMarks_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("equivalent");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("notes"); // how they begin
        using S = Equivalents::Equivalent::Status;
        QTest::newRow("complete") << "6205-2RS1/C3" << "NSK" << "6205DDUC3" << int(S::Complete) << "";
        QTest::newRow("only a cage missing: can be ordered") << "6205 TN9" << "NSK" << "6205" << int(S::Secondary)
                                                             << "无对应代码：TN9";
        QTest::newRow("complete at another maker") << "6205 TN9" << "FAG" << "6205-TVH" << int(S::Complete) << "";
        QTest::newRow("a seal missing: not to order") << "6205-2RSL" << "NSK" << "6205" << int(S::Incomplete)
                                                      << "不完整（缺 2RSL）";
    }
    void queryPageTabBlocksAndMarks()
    {
        QFETCH(QString, designation);
        QFETCH(QString, brand);
        QFETCH(QString, equivalent);
        QFETCH(int, status);
        QFETCH(QString, notes);
        const QString line = QStringLiteral("SKF 6205-2RS1/C3、6205 TN9、6205-2RSL 各2套");
        QueryPage page(*m_db);
        page.resize(1000, 640);
        page.show();
        page.rbReverse()->setChecked(true);
        page.edtSearchKey()->setText(line);
        page.search();
        auto* panel = page.equivalents();
        const EquivalentsModel* model = panel->model();

        // The same rows as the command line, block after block.
        const Decoder::DesignationDecoder decoder(*m_db, 0);
        QString printed;
        {
            QTextStream out(&printed);
            for (const Decoder::Decoding& d : decoder.decodeLine(line).designations)
                CommandOutput::printEquivalents(d, m_finder->targetBrands(d), *m_finder, out);
        }
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->rowTexts(row).join(u'\t');
        QCOMPARE(shown, printed.split(u'\n', Qt::SkipEmptyParts));
        // The designation heads its block only.
        QStringList heads;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString head = model->index(row, EquivalentsModel::ColDesignation).data().toString();
            if (!head.isEmpty())
                heads << head;
        }
        QCOMPARE(heads, (QStringList { "6205-2RS1/C3", "6205 TN9", "6205-2RSL" }));

        int row = -1;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->rowTexts(r).value(0) == designation && model->rowTexts(r).value(1) == brand)
                row = r;
        }
        QVERIFY(row >= 0);
        QCOMPARE(model->rowTexts(row).value(2), equivalent);
        QCOMPARE(int(model->status(row)), status);
        const QString note = model->rowTexts(row).value(3);
        QVERIFY2(notes.isEmpty() ? note.isEmpty() : note.startsWith(notes), qPrintable(note));
        const QModelIndex cell = model->index(row, EquivalentsModel::ColEquivalent);
        const QFont font = cell.data(Qt::FontRole).value<QFont>();
        const bool incomplete = status == int(Equivalents::Equivalent::Status::Incomplete);
        QCOMPARE(font.strikeOut(), incomplete);
        QCOMPARE(cell.data(Qt::ForegroundRole).isValid(), incomplete); // greyed
        QCOMPARE(font.bold(), status == int(Equivalents::Equivalent::Status::Complete));
        if (incomplete)
            QVERIFY(cell.data(Qt::ToolTipRole).toString().contains(QStringLiteral("不能照此订货")));
    }

    // "复制全部" puts every row under a header line; "导出…" beside the tabs writes what the
    // "互换对照" tab shows while it is the current tab, and the list otherwise.
    void queryPageTabCopiedAndExported()
    {
        QueryPage page(*m_db);
        page.resize(1000, 640);
        page.show();
        page.cbbBrand()->setCurrentIndex(page.cbbBrand()->findText(QStringLiteral("SKF")));
        page.rbReverse()->setChecked(true);
        page.edtSearchKey()->setText(QStringLiteral("6205-2RS1/C3、6205-2RSL"));
        page.search();
        auto* panel = page.equivalents();
        const QList<QStringList> rows = panel->model()->allRows();
        QCOMPARE(rows.first(), (QStringList { "型号", "品牌", "对应型号", "无对应代码及说明" }));
        QVERIFY(rows.size() > 4);
        panel->btnCopyAll()->click();
        const QStringList lines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), rows.size());
        for (qsizetype k = 0; k < rows.size(); ++k)
            QCOMPARE(lines[k], rows[k].join(u'\t'));

        QTemporaryDir dir;
        QString asked;
        const QString file = dir.filePath(QStringLiteral("对照.xlsx"));
        Dialogs::setModalHandler([&](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            if (!files)
                return int(QDialog::Rejected);
            asked = files->windowTitle();
            files->selectFile(file);
            return int(QDialog::Accepted);
        });
        const auto cleanup = qScopeGuard([] { Dialogs::setModalHandler({}); });
        page.pages()->setCurrentWidget(panel);
        page.listCommands()->btnExport()->click();
        QCOMPARE(asked, QStringLiteral("导出互换对照"));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QList<QStringList> written = XlsxWorkbook::read(saved.readAll());
        for (QStringList& row : written) {
            while (row.size() < rows.first().size())
                row << QString(); // a workbook leaves empty cells at the end out
        }
        QCOMPARE(written, rows);
        // Back on the list, the list is exported.
        page.pages()->setCurrentIndex(0);
        page.listCommands()->btnExport()->click();
        QCOMPARE(asked, QStringLiteral("导出代码列表"));
    }

    // The batch window writes each designation at the brand picked under "对应品牌", in the
    // table and in the CSV; without a pick the column stays empty.
    void batchColumn()
    {
        // The brands checked are remembered beside the program: here in the test's folder.
        AppPaths::setBaseDir(m_dir.path());
        const auto restored = qScopeGuard([] { AppPaths::setBaseDir(QString()); });
        BatchDecodeWindow form(*m_db, Decoder::DesignationDecoder::brandIdByName(m_db->connection(), "SKF"));
        QVERIFY(form.lstTarget()->findItems(QStringLiteral("旧国标"), Qt::MatchExactly).isEmpty()); // no way of writing it
        form.memInput()->setPlainText(QStringLiteral("6205-2RS1/C3\n6205-2RSL\n6308/C3"));
        form.decodeAll();
        QVERIFY(DecoderCodes::finishes(form));
        const int equivalent = form.results()->columnOf(DecodingModel::Field::Equivalent);
        QCOMPARE(form.tblResult()->model()->columnCount(), equivalent);

        form.setTargetBrands({ QStringLiteral("NSK") });
        form.decodeAll();
        QVERIFY(DecoderCodes::finishes(form));
        QAbstractItemModel* table = form.tblResult()->model();
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->headerData(equivalent, Qt::Horizontal).toString(), QStringLiteral("NSK 对应型号"));
        QCOMPARE(table->index(0, equivalent).data().toString(), QStringLiteral("6205DDUC3"));
        QVERIFY2(table->index(1, equivalent).data().toString().startsWith(QStringLiteral("6205 不完整（缺 2RSL）")),
            qPrintable(table->index(1, equivalent).data().toString()));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.csv"));
        form.exportTo(file);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> rows = Decoder::parseCsv(QString::fromUtf8(bytes.mid(3)));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).mid(rows.at(0).size() - 2), (QStringList { "NSK 对应型号", "对应说明" }));
        QCOMPARE(rows.at(1).mid(rows.at(1).size() - 2), (QStringList { "6205DDUC3", "" }));
        QCOMPARE(rows.at(3).mid(rows.at(3).size() - 2), (QStringList { "6308C3", "" }));
        QVERIFY2(rows.at(2).last().startsWith(QStringLiteral("不完整（缺 2RSL）。无对应代码：2RSL")), qPrintable(rows.at(2).join("|")));
        // The decoded columns are still all there before the two new ones.
        QCOMPARE(rows.at(1).first(), QStringLiteral("6205-2RS1/C3"));
        QCOMPARE(rows.at(0).size(), rows.at(1).size());

        if (qEnvironmentVariableIsSet("KV_EQUIVALENTS_BATCH_SCREENSHOT")) {
            form.memInput()->setPlainText(QStringLiteral("6205-2RS1/C3\n6206-2Z\n6205-2RSL\n6308/C3\n32210 J2/Q\n"
                                                       "22220 EK/C3\n1205 ETN9\nW 6004-2Z"));
            form.resize(1240, 620);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.decodeAll();
            QVERIFY(DecoderCodes::finishes(form));
            form.tblResult()->selectRow(0);
            QTest::qWait(50);
            QVERIFY(form.grab().save(qEnvironmentVariable("KV_EQUIVALENTS_BATCH_SCREENSHOT")));
        }
    }

    void commandLineWithoutDatabase()
    {
        QTemporaryDir empty;
        const Run r = run({ QStringLiteral("--equivalents"), QStringLiteral("6205") }, empty.path());
        QCOMPARE(r.status, 2);
        QVERIFY(!r.err.isEmpty());
    }
};

KELVARION_TEST_MAIN(TestEquivalents)
#include "test_equivalents.moc"
