#pragma once

#include <QWidget>

// The classification browser page.
class TfrmClassify : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmClassify(QWidget* parent = nullptr);
};
