#pragma once

#include <QWidget>

// The keyword query page.
class TfrmSuffixQuery : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSuffixQuery(QWidget* parent = nullptr);
};
