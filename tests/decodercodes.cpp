#include "decodercodes.h"

#include "data/protectedtext.h"
#include "decoder/designationdecoder.h"
#include "fixture.h"

#include <QTest>

namespace DecoderCodes {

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
    // Its feature key, not its explanation, tells the decoder that it has no cage.
    const int fullComplement
        = fx.code(QStringLiteral("V"), QStringLiteral("无保持架的设计。"), skf, suf, design, cylindrical, source);
    DatabaseBuilder::createFeatureTables(fx.db());
    DatabaseBuilder::insertFeatureKey(fx.db(), QStringLiteral("design.fullcomplement"), QStringLiteral("满装滚动体，无保持架"),
        QString(), QString(), QStringLiteral("fit"));
    DatabaseBuilder::insertCodeFeature(fx.db(), fullComplement, QStringLiteral("design.fullcomplement"), true);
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
    fx.code(QStringLiteral("80000"), QStringLiteral("两面带防尘盖的深沟球轴承。"), old, pre, seal, ball, source);
    fx.code(QStringLiteral("7000100"), QStringLiteral("旧代号 7000100。"), old, pre, design, ball, source);
    // A clearance code that swallows the first letter of a grease code (C3H + T against C3 + HT).
    fx.code(QStringLiteral("C3H"), QStringLiteral("C3 游隙，上半部分。"), skf, suf, clearance, any, source);
    fx.code(QStringLiteral("HT"), QStringLiteral("高温润滑脂。"), skf, suf, fx.suffixType(QStringLiteral("润滑")), any, source);
    fx.code(QStringLiteral("2RSR"), QStringLiteral("FAG 两侧接触式密封圈。"), fag, suf, seal, ball, source);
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

std::unique_ptr<Fixture> openFixture()
{
    auto fx = std::make_unique<Fixture>();
    fx->create();
    populate(*fx);
    fx->open();
    return fx;
}

int brandId(CodeDatabase& db, const QString& name)
{
    return name.isEmpty() ? 0 : Decoder::DesignationDecoder::brandIdByName(db.connection(), name);
}

} // namespace DecoderCodes
