#pragma once

#include <QDialog>
#include <QImage>

class QTextBrowser;

// The built-in help: how a designation is built, what each page does, decoding, equivalents and
// where the data comes from. The text is made into the page at build time; nothing is fetched.
class HelpWindow : public QDialog
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }

    // The help window of `owner`, made at the first call and shown, raised and activated.
    static HelpWindow* showFor(QWidget* owner);

    // The example designation with its parts marked and named, as the page shows it.
    static QImage designationExample();

private:
    QTextBrowser* m_browser = nullptr;
};
