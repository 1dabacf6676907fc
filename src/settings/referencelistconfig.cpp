#include "referencelistconfig.h"

#include "data/codedatabase.h"

namespace {

// A message of two lines; message boxes break lines at a carriage return.
QString twoLines(const char16_t* first, const char16_t* second)
{
    return QString::fromUtf16(first) + QChar(u'\r') + QString::fromUtf16(second);
}

// The three writing statements of a reference table, all of one form.
void writeStatements(ReferenceListConfig& c, const char* table, const char* id, const char* name)
{
    const QString t = QLatin1String(table), i = QLatin1String(id), n = QLatin1String(name);
    c.insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?);").arg(t, n);
    c.updateSql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3=?;").arg(t, n, i);
    c.deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2=?;").arg(t, i);
}

} // namespace

ReferenceListConfig ReferenceListConfig::brands()
{
    ReferenceListConfig c;
    c.subject = QStringLiteral("品牌名称");
    c.sheetName = QStringLiteral("TabSheet2");
    c.listName = QStringLiteral("VSTBrand");
    c.panelName = QStringLiteral("Panel2");
    c.headingName = QStringLiteral("Label19");
    c.buttonPrefix = QStringLiteral("btnBrand");
    c.selectSql = QStringLiteral("SELECT id_brand, brand FROM t_brands ORDER BY brand;");
    writeStatements(c, "t_brands", "id_brand", "brand");
    c.count = &CodeDatabase::brandCodeCount;
    c.newCaption = QStringLiteral("新增轴承品牌名称");
    c.newPrompt = QStringLiteral("请输入新的轴承品牌名称 :");
    c.emptyNameWarning = QStringLiteral("轴承品牌名称不能为空值！");
    c.newError = twoLines(u"新增轴承品牌名称出错！", u"出错原因可能是该品牌名称已经存在。");
    c.editCaption = QStringLiteral("编辑轴承品牌名称");
    c.editPrompt = QStringLiteral("请输入新的轴承品牌名称 :");
    c.editError = twoLines(u"更新轴承品牌名称出错！", u"出错的原因可能是品牌名称已经存在。");
    return c;
}

ReferenceListConfig ReferenceListConfig::productTypes()
{
    ReferenceListConfig c;
    c.subject = QStringLiteral("轴承类型");
    c.sheetName = QStringLiteral("TabSheet3");
    c.listName = QStringLiteral("VSTProductType");
    c.buttonPrefix = QStringLiteral("btnProductType");
    c.headingName = QStringLiteral("Label2");
    c.selectSql = QStringLiteral(R"(SELECT id_product_type, product_type FROM "t_product_type" ORDER BY product_type)");
    writeStatements(c, "t_product_type", "id_product_type", "product_type");
    c.count = &CodeDatabase::bearingTypeCodeCount;
    c.newCaption = QStringLiteral("新增轴承类型名称");
    c.newPrompt = QStringLiteral("请输入新的轴承类型名称 :");
    c.emptyNameWarning = QStringLiteral("轴承类型名称不能为空值！");
    c.newError = twoLines(u"新增轴承类型名称出错！", u"出错原因可能是该类型名称已经存在。");
    c.editCaption = QStringLiteral("编辑轴承类型名称");
    c.editPrompt = QStringLiteral("请输入新的轴承类型名称 :");
    c.editError = twoLines(u"更新轴承类型名称出错！", u"出错的原因可能是类型名称已经存在。");
    return c;
}

ReferenceListConfig ReferenceListConfig::suffixTypes()
{
    ReferenceListConfig c;
    c.subject = QStringLiteral("代码分类");
    c.sheetName = QStringLiteral("TabSheet4");
    c.listName = QStringLiteral("VSTSuffixType");
    c.panelName = QStringLiteral("Panel4");
    c.headingName = QStringLiteral("Label3");
    c.buttonPrefix = QStringLiteral("btnSuffixType");
    c.horizontalScrollBar = true;
    c.selectSql = QStringLiteral(R"(SELECT id_suffix_type, suffix_type FROM "t_suffix_type" ORDER BY suffix_type)");
    writeStatements(c, "t_suffix_type", "id_suffix_type", "suffix_type");
    c.count = &CodeDatabase::categoryCodeCount;
    c.newCaption = QStringLiteral("新增辅助代码类型");
    c.newPrompt = QStringLiteral("请输入新的辅助代码类型 :");
    c.emptyNameWarning = QStringLiteral("辅助代码类型名称不能为空值！");
    c.newError = twoLines(u"新增辅助代码类型出错！", u"出错原因可能是该辅助代码类型已经存在。");
    c.editCaption = QStringLiteral("编辑辅助代码类型");
    c.editPrompt = QStringLiteral("请输入新的轴承辅助代码类型 :");
    c.editError = twoLines(u"更新代码分类名称出错！", u"出错的原因可能是代码名称已经存在。");
    return c;
}

ReferenceListConfig ReferenceListConfig::origins()
{
    ReferenceListConfig c;
    c.subject = QStringLiteral("代码来源");
    c.sheetName = QStringLiteral("TabSheet5");
    c.listName = QStringLiteral("VSTOrigin");
    c.panelName = QStringLiteral("Panel5");
    c.headingName = QStringLiteral("lbl1");
    c.buttonPrefix = QStringLiteral("btnOrigin");
    c.horizontalScrollBar = true;
    c.selectSql
        = QStringLiteral(R"(SELECT id_suffix_origin, suffix_origin FROM "t_suffix_origin" Order By suffix_origin)");
    writeStatements(c, "t_suffix_origin", "id_suffix_origin", "suffix_origin");
    c.count = &CodeDatabase::sourceCodeCount;
    c.newCaption = QStringLiteral("新增代码来源");
    c.newPrompt = QStringLiteral("请输入新的代码来源 :");
    c.emptyNameWarning = QStringLiteral("代码来源名称不能为空值！");
    c.newError = twoLines(u"新增代码来源出错！", u"出错原因可能是该代码来源已经存在。");
    c.editCaption = QStringLiteral("编辑代码来源");
    c.editPrompt = QStringLiteral("请输入新的代码来源 :");
    c.editError = twoLines(u"更新代码来源出错！", u"出错的原因可能是代码来源已经存在。");
    return c;
}
