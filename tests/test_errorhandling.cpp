#include "data/errors.h"
#include "testmain.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Raises from its timer event, as a page's handler would from any event.
class FailingTimer : public QObject
{
public:
    int fired = 0;

protected:
    void timerEvent(QTimerEvent* event) override
    {
        killTimer(event->timerId());
        ++fired;
        throw ESQLite3(11, QStringLiteral("database disk image is malformed"));
    }
};

} // namespace

class TestErrorHandling : public QObject
{
    Q_OBJECT

private:
    static void expectOneError(const QString& text)
    {
        const auto messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Critical);
        QCOMPARE(messages[0].caption, QStringLiteral("Kelvarion"));
        QCOMPARE(messages[0].text, text);
        QCOMPARE(messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

private slots:
    void init() { Dialogs::resetForTest(); }

    void clickHandlerError_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("conversion error") << 0 << QStringLiteral("“yes”不是有效的布尔值");
        QTest::newRow("standard exception") << 1 << QStringLiteral("out of range");
        QTest::newRow("anything else") << 2 << QStringLiteral("未知错误");
    }

    // The box shows the error, and the program goes on: the next click runs the handler again.
    void clickHandlerError()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QPushButton button(QStringLiteral("go"));
        button.show();
        int clicks = 0;
        connect(&button, &QPushButton::clicked, &button, [&] {
            ++clicks;
            if (kind == 0)
                throw EConvertError(QStringLiteral("“yes”不是有效的布尔值"));
            if (kind == 1)
                throw std::out_of_range("out of range");
            throw 42;
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        expectOneError(text);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        expectOneError(text);
        QVERIFY(button.isVisible());
    }

    void timerEventError()
    {
        FailingTimer timer;
        timer.startTimer(0);
        QTRY_COMPARE(timer.fired, 1);
        expectOneError(QStringLiteral("database disk image is malformed"));
        // The event loop still delivers events afterwards.
        bool later = false;
        QTimer::singleShot(0, &timer, [&] { later = true; });
        QTRY_VERIFY(later);
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    void queuedCallError()
    {
        int calls = 0;
        QObject context;
        QMetaObject::invokeMethod(
            &context,
            [&] {
                ++calls;
                throw AppError(QStringLiteral("队列中的错误"));
            },
            Qt::QueuedConnection);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(calls, 1);
        expectOneError(QStringLiteral("队列中的错误"));
    }
};

KELVARION_TEST_MAIN(TestErrorHandling)
#include "test_errorhandling.moc"
