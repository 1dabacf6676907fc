#include "formSettings.h"

TfrmSettings::TfrmSettings(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSettings"));
}
