#include "formMain.h"

TfrmKelvarionMain::TfrmKelvarionMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmKelvarionMain"));
    setWindowTitle(QStringLiteral("Kelvarion - Tarnwick 进口轴承前后缀代码意义查询软件 - 公共版"));
    resize(609, 618);
}
