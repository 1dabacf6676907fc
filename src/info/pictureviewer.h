#pragma once

#include <QDialog>
#include <QPixmap>

class CodeDatabase;
class QLabel;
class QScrollArea;

// Modal viewer of a code's attached picture, sized to the picture; a window made smaller than
// the picture shows it whole, scaled down, and any window shows it centred.
class PictureViewer : public QDialog
{
    Q_OBJECT
public:
    explicit PictureViewer(QWidget* parent = nullptr);

    // What became of reading a picture: shown, truly absent, or there but not readable.
    struct Loading
    {
        enum Outcome { Loaded, Missing, Unreadable } outcome = Unreadable;
        QString cause; // for Unreadable, in words for the user
    };
    // Reads images/<guid>.png beside the executable: a regular file only, and only when its
    // size is one the viewer can show.
    Loading loadPicture(const QString& guid);
    QSize pictureSize() const;

    static QString picturePath(const QString& guid);


protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* m_scrollArea = nullptr;
    QLabel* m_pictureLabel = nullptr;
    QPixmap m_picture;
    void fitToPicture();
    // The picture in the middle of the window, shrunk to the window where it is larger.
    void placePicture();
};

// Opens the picture of a code from a list. When the picture is truly absent the user is told,
// the record loses its GUID in the database, and false comes back so the caller clears its row.
// A picture that is there but cannot be read is reported and keeps its link.
bool openAttachment(CodeDatabase& db, QWidget* parent, qint64 idSuffix, const QString& imageGuid);
