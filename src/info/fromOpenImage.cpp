/*
 * Shows a code's attached PNG in a modal dialog. OpenAttachment() builds the viewer, lets
 * loadPicture() check the name and fill the label and its canvas, and runs the dialog only when
 * that worked; the show that follows sizes the window from the label, so loading has to come
 * first. A failed load warns the user and has DM drop the GUID of the record.
 */
#include "fromOpenImage.h"

#include "data/apppaths.h"
#include "data/fromDM.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The GUID is free text from the record editor: only a plain file name may reach the disk.
bool isPlainFileName(const QString& name)
{
    // Two dots are refused anywhere in the name, so a..b fails, while a single inner dot as in a.b
    // passes.
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    }
    return !QDir::isAbsolutePath(name);
}

} // namespace

TfrmOpenImgWindow::TfrmOpenImgWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOpenImgWindow"));
    setWindowTitle(QStringLiteral("附件图片查看"));
    setFont(Fonts::make(Fonts::Tahoma, 11));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(false);

    auto* canvas = new QWidget;
    Image1 = new QLabel(canvas);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->move(3, 3);
    ScrollBox1->setWidget(canvas);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox1);
}

QString TfrmOpenImgWindow::picturePath(const QString& guid)
{
    return AppPaths::filePath(QStringLiteral("images/") + guid + QStringLiteral(".png"));
}

bool TfrmOpenImgWindow::loadPicture(const QString& guid)
{
    if (!isPlainFileName(guid))
        return false;
    QImageReader reader(picturePath(guid), "png");
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    Image1->setPixmap(QPixmap::fromImage(image));
    Image1->resize(image.size());
    // The canvas does not follow the label by itself; the 6 pixels are the label's offset of 3,
    // kept on both sides.
    ScrollBox1->widget()->resize(image.width() + 6, image.height() + 6);
    return true;
}

QSize TfrmOpenImgWindow::pictureSize() const
{
    return Image1->size();
}

void TfrmOpenImgWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored;
    // resizing then would undo the size the user chose.
    if (!event->spontaneous())
        FormShow();
}

void TfrmOpenImgWindow::FormShow()
{
    // The outer size is the picture plus 20 by 50 pixels, whatever the frame takes.
    const QSize frame = frameGeometry().size() - geometry().size();
    // A 400 by 300 picture gives an outer size of 420 by 350; with a frame of 10 by 40 the client
    // area becomes 410 by 310.
    const QSize outer = pictureSize() + QSize(20, 50);
    resize(outer - frame);
}

bool OpenAttachment(QWidget* parent, qint64 idSuffix, const QString& imageGuid)
{
    TfrmOpenImgWindow viewer(parent ? parent->window() : nullptr);
    if (!viewer.loadPicture(imageGuid)) {
        Dialogs::warning(parent, QApplication::applicationDisplayName(), QStringLiteral("附件文件不存在！"));
        DM->DelImageGuid(idSuffix);
        return false;
    }
    Dialogs::execModal(&viewer);
    return true;
}
