#pragma once

#include <QDate>
#include <QDialog>

class CodeDatabase;
class QLabel;
class QPushButton;
class QFrame;
class LinkLabel;

// The reminder that the database is old, with the way to the publisher's web site.
class UpdateReminder : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateReminder(QWidget* parent = nullptr);

    static constexpr int ReminderDays = 180;
    static constexpr const char* PublisherWeb = "https://www.tarnwick.example";

    // The start-up check: when "PROMPT_UPDATE_DATABASE" is on and the release date is
    // ReminderDays or more away from today (either way), shows the reminder modally.
    // Conversion and database errors go to the caller.
    static void checkDatabaseAge(CodeDatabase& db);
    static bool isDue(const QDate& today, const QDate& release);

    QPushButton* btnOK() const { return m_btnOK; }

private:
    QLabel* m_lblTip = nullptr;
    LinkLabel* m_webLink = nullptr;
    QPushButton* m_btnOK = nullptr;
    QFrame* m_banner = nullptr;
    QLabel* m_imgLight = nullptr;
    QLabel* m_visitHint = nullptr;
    void acknowledge();
};
