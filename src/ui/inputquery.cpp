#include "inputquery.h"

#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

namespace {

// n * u / d rounded to the nearest whole number, halves away from zero.
int scale(int n, int u, int d)
{
    return int(qRound64(double(n) * u / d));
}

// The window the box is centred over: the program's main window where there is one.
QWidget* centreWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible())
            return widget;
    }
    return QApplication::activeWindow();
}

} // namespace

QPoint averageCharSize(const QFontMetrics& canvas)
{
    QString letters;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        letters += QChar(c);
    for (char16_t c = u'a'; c <= u'z'; ++c)
        letters += QChar(c);
    return QPoint(canvas.horizontalAdvance(letters) / 52, canvas.height());
}

bool inputQuery(const QString& ACaption, const QString& APrompt, QString& Value)
{
    // Parented to the active window so it stays in front of it; gone when this returns.
    QDialog form(QApplication::activeWindow(),
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    form.setObjectName(QStringLiteral("frmInputQuery"));
    form.setWindowTitle(ACaption);
    const QPoint ave = averageCharSize(QFontMetrics(form.font()));
    const int x = ave.x();
    const int y = ave.y();
    const int width = scale(180, x, 4);

    auto* prompt = new QLabel(APrompt, &form);
    prompt->setObjectName(QStringLiteral("lblPrompt"));
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    // As wide as the text up to the limit; a longer prompt wraps and the label grows downwards.
    const int promptLimit = scale(164, x, 4);
    const int promptWidth = qMin(promptLimit,
        prompt->fontMetrics().boundingRect(QRect(0, 0, promptLimit, 10000), Qt::TextWordWrap, APrompt).width());
    prompt->setGeometry(scale(8, x, 4), scale(8, y, 8), promptWidth, prompt->heightForWidth(promptWidth));

    auto* edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("edtValue"));
    edit->setMaxLength(255);
    edit->setText(Value);
    edit->selectAll();
    edit->setGeometry(prompt->x(), prompt->geometry().bottom() + 1 + 5, scale(164, x, 4), edit->sizeHint().height());

    const int buttonTop = edit->geometry().bottom() + 1 + 15;
    const QSize buttonSize(scale(50, x, 4), scale(14, y, 8));
    auto* ok = new QPushButton(QStringLiteral("确定"), &form);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setGeometry(QRect(QPoint(scale(38, x, 4), buttonTop), buttonSize));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), &form);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setGeometry(QRect(QPoint(scale(92, x, 4), buttonTop), buttonSize));
    cancel->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
    // Esc and the close box reject the dialog as the cancel button does.
    QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);

    form.setFixedSize(width, cancel->geometry().bottom() + 1 + 13);
    if (QWidget* over = centreWindow())
        form.move(over->frameGeometry().center() - QPoint(width / 2, form.height() / 2));
    edit->setFocus();

    if (Dialogs::execModal(&form) != QDialog::Accepted)
        return false;
    Value = edit->text();
    return true;
}
