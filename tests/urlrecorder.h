#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

// Catches what the program hands to the desktop for opening, so no browser or mail program
// starts during a test.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    UrlRecorder()
    {
        for (const char* scheme : { "http", "https", "mailto", "file", "javascript", "ftp" })
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "record");
    }
    ~UrlRecorder() override
    {
        for (const char* scheme : { "http", "https", "mailto", "file", "javascript", "ftp" })
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    QList<QUrl> opened;

public slots:
    void record(const QUrl& url) { opened << url; }
};
