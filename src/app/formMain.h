#pragma once

#include <QMainWindow>

// The program's only top-level window.
class TfrmKelvarionMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmKelvarionMain(QWidget* parent = nullptr);
};
