#include "codelistconfig.h"

namespace {

// The three classification tabs share their look; only names and the origin colour differ.
CodeListConfig classifyTab(const QString& list, const QString& menu, const QList<QString>& items,
    const QList<int>& icons, const QString& suffix, const QString& explanation, const QColor& originColor)
{
    CodeListConfig c;
    c.listName = list;
    c.menuName = menu;
    c.menuItemNames = items;
    c.menuIcons = icons;
    c.fieldSuffix = suffix;
    c.labelPanelName = QStringLiteral("pnlLeft") + suffix;
    c.fieldPanelName = QStringLiteral("pnlRight") + suffix;
    c.explanationName = explanation;
    c.originColor = originColor;
    c.codeFieldWidth = 300;
    c.productTypeWidth = 300;
    c.codeTypeWidth = 300;
    return c;
}

} // namespace

CodeListConfig CodeListConfig::queryPage()
{
    CodeListConfig c;
    c.listName = QStringLiteral("VSTSuffixList");
    c.menuName = QStringLiteral("pmMain");
    c.menuItemNames = { QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N4"), QStringLiteral("GUID1") };
    c.menuIcons = { 0, 1, 2, 5 };
    c.labelPanelName = QStringLiteral("pnlLeft");
    c.fieldPanelName = QStringLiteral("pnlRight");
    c.explanationName = QStringLiteral("redtMain");
    c.originColor = QColor(0, 128, 0);
    c.alwaysSelectRow = true;
    c.detailsVisibleAtStart = true;
    return c;
}

CodeListConfig CodeListConfig::bearingTypeTab()
{
    return classifyTab(QStringLiteral("VST_BearingType"), QStringLiteral("pmBearingType"),
        { QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N4"), QStringLiteral("Guid1") }, { 0, 0, 2, 5 },
        QString(), QStringLiteral("redtBearingType"), QColor(0, 128, 0));
}

CodeListConfig CodeListConfig::codeTypeTab()
{
    return classifyTab(QStringLiteral("VST_CodeType"), QStringLiteral("pmCodeType"),
        { QStringLiteral("MenuItem1"), QStringLiteral("MenuItem3"), QStringLiteral("MenuItem5"),
            QStringLiteral("Guid2") },
        { 0, 1, 2, 5 }, QStringLiteral("2"), QStringLiteral("redtCodeType"), QColor(0, 0, 255));
}

CodeListConfig CodeListConfig::codeOriginTab()
{
    return classifyTab(QStringLiteral("VST_CodeOrigin"), QStringLiteral("pmCodeOrigin"),
        { QStringLiteral("MenuItem6"), QStringLiteral("MenuItem8"), QStringLiteral("MenuItem10"),
            QStringLiteral("Guid3") },
        { 0, 1, 2, 5 }, QStringLiteral("3"), QStringLiteral("redtCodeOrigin"), QColor(0, 0, 255));
}
