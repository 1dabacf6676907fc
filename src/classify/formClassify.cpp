#include "formClassify.h"

TfrmClassify::TfrmClassify(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmClassify"));
}
