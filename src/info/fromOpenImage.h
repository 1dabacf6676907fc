#pragma once

#include <QDialog>

class QLabel;
class QScrollArea;

// Modal viewer of a code's attached picture, sized to the picture.
class TfrmOpenImgWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOpenImgWindow(QWidget* parent = nullptr);

    // Reads images/<guid>.png beside the executable. False when the picture cannot be loaded,
    // which includes a GUID that is not a plain file name.
    bool loadPicture(const QString& guid);
    QSize pictureSize() const;

    static QString picturePath(const QString& guid);

    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
};

// Opens the picture of a code from a list. When it cannot be loaded the user is told, the
// record loses its GUID in the database, and false comes back so the caller clears its row.
bool OpenAttachment(QWidget* parent, qint64 idSuffix, const QString& imageGuid);
