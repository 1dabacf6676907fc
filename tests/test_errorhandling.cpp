#include "data/errors.h"
#include "testmain.h"
#include "ui/guard.h"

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
        throw SqliteError(11, QStringLiteral("database disk image is malformed"));
    }
};

// A handler that fails in one of three ways; kind -1 never fails.
class FailingHandler : public QObject
{
public:
    explicit FailingHandler(int kind)
        : m_kind(kind)
    {
    }
    int clicks = 0;
    QString taken;

    void click()
    {
        ++clicks;
        if (m_kind == 0)
            throw ConversionError(QStringLiteral("“yes”不是有效的布尔值"));
        if (m_kind == 1)
            throw std::out_of_range("out of range");
        if (m_kind == 2)
            throw 42;
    }
    void take(int number, QString text) { taken = QString::number(number) + text; }

private:
    int m_kind;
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

    // A handler runs through the guard, as every page's handlers do: the box shows the error,
    // the error never reaches Qt's frames, and the next click runs the handler again.
    void clickHandlerError()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QPushButton button(QStringLiteral("go"));
        FailingHandler handler(kind);
        connect(&button, &QPushButton::clicked, &handler, guarded(&handler, &FailingHandler::click));
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(handler.clicks, 1);
        expectOneError(text);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(handler.clicks, 2);
        expectOneError(text);
        QVERIFY(button.isVisible());
    }

    // The guard hands its arguments on to the handler.
    void guardPassesArguments()
    {
        FailingHandler handler(-1);
        auto slot = guarded(&handler, &FailingHandler::take);
        slot(7, QStringLiteral("七"));
        QCOMPARE(handler.taken, QStringLiteral("7七"));
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // What a handler forgot to guard is still caught by the application's last net.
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
