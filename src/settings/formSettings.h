#pragma once

#include <QWidget>

// The settings page: behaviour flags and reference lists.
class TfrmSettings : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSettings(QWidget* parent = nullptr);
};
