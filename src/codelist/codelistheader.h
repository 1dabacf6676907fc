#pragma once

#include <QHeaderView>

// The list's header: 22 pixels high, and it tells which button clicked which section, also
// when the click lands beyond the last section.
class CodeListHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit CodeListHeader(QWidget* parent = nullptr);

    static constexpr int Height = 22;
    QSize sizeHint() const override;

signals:
    void clicked(int section, Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_pressedSection = -2;
    Qt::MouseButton m_pressedButton = Qt::NoButton;
};
