#include "formSuffixQuery.h"

TfrmSuffixQuery::TfrmSuffixQuery(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSuffixQuery"));
}
