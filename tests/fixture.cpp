#include "fixture.h"

#include "data/apppaths.h"
#include "data/deploymentsettings.h"

#include <QDir>

Fixture::Fixture()
    : keys(Protect::KeyMaterial::random())
{
    AppPaths::setBaseDir(m_dir.path());
}

Fixture::~Fixture()
{
    m_dm.reset();
    m_db.reset();
    AppPaths::setBaseDir(QString());
}

QString Fixture::path(const QString& name) const
{
    return QDir(m_dir.path()).filePath(name);
}

void Fixture::create(bool withRows)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("images"));
    Deployment::save(path(QStringLiteral("deployment.ini")), keys.wrap());
    m_db = DatabaseBuilder::createDatabase(path(QStringLiteral("Kelvarion.db")), keys.databasePassword);
    if (!withRows)
        return;
    setSetting(QStringLiteral("PROMPT_BEFORE_EXIT"), QStringLiteral("0"));
    setSetting(QStringLiteral("PROMPT_UPDATE_DATABASE"), QStringLiteral("0"));
    setSetting(QStringLiteral("OPEN_QUERY_FORM_FIRST"), QStringLiteral("-1"));
    exec(QStringLiteral("INSERT INTO t_company VALUES ('Tarnwick 轴承技术资料', '0571-88000000', '800012345', "
                        "'support@tarnwick.example', 'https://www.tarnwick.example');"));
    exec(QStringLiteral("INSERT INTO t_version VALUES ('%1');")
             .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    exec(QStringLiteral("INSERT INTO t_tips (tips, tips_origin) VALUES ('工欲善其事，必先利其器', '《论语》');"));
}

void Fixture::exec(const QString& sql)
{
    if (m_db)
        m_db->execute(sql);
    else
        m_dm->connection().execute(sql);
}

void Fixture::setSetting(const QString& key, const QString& value)
{
    exec(QStringLiteral("INSERT OR REPLACE INTO t_settings (settings, value) VALUES ('%1', '%2');").arg(key, value));
}

int Fixture::brand(const QString& name)
{
    return DatabaseBuilder::insertReference(*m_db, QStringLiteral("t_brands"), name);
}

int Fixture::productType(const QString& name)
{
    return DatabaseBuilder::insertReference(*m_db, QStringLiteral("t_product_type"), name);
}

int Fixture::suffixType(const QString& name)
{
    return DatabaseBuilder::insertReference(*m_db, QStringLiteral("t_suffix_type"), name);
}

int Fixture::origin(const QString& name)
{
    return DatabaseBuilder::insertReference(*m_db, QStringLiteral("t_suffix_origin"), name);
}

QString Fixture::protect(const QString& plain) const
{
    return Protect::encryptText(plain, keys.descriptionKey, AesKeyType::Bits256);
}

int Fixture::code(const QString& code, const QString& explanation, int brand, const QString& position, int suffixType,
    int productType, int origin, const QString& imageGuid)
{
    DatabaseBuilder::CodeRow row;
    row.code = code;
    row.descriptions = protect(explanation);
    row.brand = brand;
    row.position = position;
    row.suffixType = suffixType;
    row.productType = productType;
    row.origin = origin;
    row.imageGuid = imageGuid;
    return rawCode(row);
}

int Fixture::rawCode(const DatabaseBuilder::CodeRow& row)
{
    return DatabaseBuilder::insertCode(m_db ? *m_db : m_dm->connection(), row);
}

void Fixture::populateSample()
{
    const int skf = brand(QStringLiteral("SKF"));
    const int fag = brand(QStringLiteral("FAG"));
    const int nsk = brand(QStringLiteral("NSK"));
    const int ball = productType(QStringLiteral("深沟球轴承"));
    const int roller = productType(QStringLiteral("圆柱滚子轴承"));
    const int seal = suffixType(QStringLiteral("密封与防尘"));
    const int clearance = suffixType(QStringLiteral("游隙"));
    const int design = suffixType(QStringLiteral("内部设计"));
    const int skfCat = origin(QStringLiteral("SKF 滚动轴承综合型录"));
    const int fagCat = origin(QStringLiteral("FAG 滚动轴承型录"));
    const int nskCat = origin(QStringLiteral("NSK 滚动轴承型录"));
    const QString prefix = QStringLiteral("前缀");
    const QString suffix = QStringLiteral("后缀");
    code(QStringLiteral("2RS1"), QStringLiteral("两侧带丁腈橡胶接触式密封圈。"), skf, suffix, seal, ball, skfCat);
    code(QStringLiteral("2Z"), QStringLiteral("两侧带金属防尘盖。"), skf, suffix, seal, ball, skfCat);
    code(QStringLiteral("C3"), QStringLiteral("径向内部游隙大于普通组。"), skf, suffix, clearance, ball, skfCat);
    code(QStringLiteral("E"), QStringLiteral("优化内部设计，承载能力更高。"), skf, suffix, design, roller, skfCat);
    code(QStringLiteral("W"), QStringLiteral("不锈钢轴承。"), skf, prefix, design, ball, skfCat);
    code(QStringLiteral("2RSR"), QStringLiteral("两侧带接触式密封圈。"), fag, suffix, seal, ball, fagCat);
    code(QStringLiteral("C3"), QStringLiteral("径向游隙大于普通组。"), fag, suffix, clearance, ball, fagCat);
    code(QStringLiteral("F-"), QStringLiteral("按图纸制造的专用轴承。"), fag, prefix, design, roller, fagCat);
    code(QStringLiteral("DDU"), QStringLiteral("两侧带接触式橡胶密封。"), nsk, suffix, seal, ball, nskCat);
    code(QStringLiteral("ZZ"), QStringLiteral("两侧带钢板防尘盖。"), nsk, suffix, seal, ball, nskCat);
}

void Fixture::close()
{
    m_db.reset();
}

CodeDatabase& Fixture::open()
{
    close();
    m_dm = std::make_unique<CodeDatabase>(m_dir.path());
    return *m_dm;
}
