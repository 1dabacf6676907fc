#include "designationlist.h"

QStringList benchDesignations(int count)
{
    const QStringList patterns = { QStringLiteral("62%1-2RSH/C3"), QStringLiteral("W 60%1-2Z"),
        QStringLiteral("73%1 BECBM"), QStringLiteral("NU 22%1 ECP/C3"), QStringLiteral("222%1 E/C3"),
        QStringLiteral("62%1 ZZCM"), QStringLiteral("63%1LLU C3"), QStringLiteral("62%1-2RSR-C3"),
        QStringLiteral("HR322%1J"), QStringLiteral("62%1-2RS/P6"), QStringLiteral("1802%1"), QStringLiteral("62%1XYZ"),
        QStringLiteral("511%1"), QStringLiteral("NA49%1"),
        // Inch cone/cup, bore-first and set-with-preload precision, old seven-digit national,
        // an accessory after "+", sizes in millimetres, the 622 series.
        QStringLiteral("LM119%1/10"), QStringLiteral("L681%1/L68111"), QStringLiteral("%1BNR10HTYNDBELP4"),
        QStringLiteral("70%1 ACD/P4ATBTB"), QStringLiteral("70%1CTYNSULP4"), QStringLiteral("70001%1"),
        QStringLiteral("222%1 EK/C3 + H 3%1"), QStringLiteral("NK %1/20"), QStringLiteral("HK%116"),
        QStringLiteral("AXK 40%1"), QStringLiteral("NATR %1 PP"), QStringLiteral("622%1-2RS") };
    QStringList out;
    for (int i = 0; out.size() < count; ++i)
        out << patterns[i % patterns.size()].arg(4 + (i / patterns.size()) % 60, 2, 10, QLatin1Char('0'));
    return out;
}
