/*
 * Reads a code's PNG and shows it in a modal dialog that can be resized. openAttachment() calls
 * loadPicture() before the dialog runs and acts on the outcome: Missing costs the record its GUID,
 * Unreadable is reported with its cause, Loaded opens the window. m_picture keeps the full-size
 * pixmap; showEvent() sizes the window from it, and placePicture() fills the label from it after a
 * resize, so a picture once shrunk is sharp again when the window grows.
 */
#include "pictureviewer.h"

#include "data/apppaths.h"
#include "data/codedatabase.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <filesystem>

namespace {

// The GUID is free text from the record editor: only a plain file name may reach the disk.
bool isPlainFileName(const QString& name)
{
    // The tests are the same on any platform, so sub/pic, sub\pic and C:pic all fail, as does a
    // name with a control character.
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    }
    return !QDir::isAbsolutePath(name);
}

std::filesystem::path toPath(const QString& fileName)
{
    // Given UTF-16, the path converts the name itself; a narrow string would be read in the local
    // code page on Windows and could lose characters.
    return std::filesystem::path(fileName.toStdU16String());
}

// The file system's refusal in the user's language, with the library's words after it.
QString fileSystemCause(const std::error_code& error)
{
    const QString library = QString::fromLocal8Bit(error.message());
    if (error == std::errc::filename_too_long)
        return QStringLiteral("图片文件名太长（%1）").arg(library);
    if (error == std::errc::permission_denied)
        return QStringLiteral("没有读取图片文件的权限（%1）").arg(library);
    return QStringLiteral("无法访问图片文件（%1）").arg(library);
}

// Four bytes a pixel: beyond this the picture would take more memory than a viewer deserves.
constexpr qint64 MaxPicturePixels = 64LL * 1024 * 1024;

} // namespace

PictureViewer::PictureViewer(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOpenImgWindow"));
    setWindowTitle(QStringLiteral("附件图片查看"));
    setFont(Fonts::make(Fonts::Tahoma, 11));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(false);

    auto* canvas = new QWidget;
    m_pictureLabel = new QLabel(canvas);
    m_pictureLabel->setObjectName(QStringLiteral("Image1"));
    m_pictureLabel->move(3, 3);
    m_scrollArea->setWidget(canvas);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
}

QString PictureViewer::picturePath(const QString& guid)
{
    return AppPaths::filePath(QStringLiteral("images/") + guid + QStringLiteral(".png"));
}

PictureViewer::Loading PictureViewer::loadPicture(const QString& guid)
{
    const auto unreadable = [](const QString& cause) { return Loading { Loading::Unreadable, cause }; };
    if (!isPlainFileName(guid))
        return unreadable(QStringLiteral("图片GUID“%1”不是有效的文件名").arg(guid));
    // Only a file that is surely not there may cost the record its link: a missing or closed
    // folder says nothing about the file.
    std::error_code error;
    const auto folder = std::filesystem::status(toPath(AppPaths::filePath(QStringLiteral("images"))), error);
    if (error || !std::filesystem::is_directory(folder))
        return unreadable(QStringLiteral("图片文件夹 images 不存在或无法访问"));
    const QString path = picturePath(guid);
    const auto file = std::filesystem::status(toPath(path), error);
    // Tested before error, because a library may set error as well when it finds nothing; in the
    // other order an absent file would count as Unreadable and keep its link.
    if (file.type() == std::filesystem::file_type::not_found)
        return { Loading::Missing, QString() };
    if (error)
        return unreadable(fileSystemCause(error));
    // A pipe or a device would block the window for good.
    if (!std::filesystem::is_regular_file(file))
        return unreadable(QStringLiteral("它不是普通文件"));

    QImageReader reader(path, "png");
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid())
        return unreadable(QStringLiteral("它不是有效的PNG图片"));
    // The product is formed in 64 bits, as two int sides could overflow. The limit is 67,108,864
    // pixels, 256 MiB at four bytes each: 8192 by 8192 just passes, 8193 by 8192 does not. The
    // size comes from the header, so a larger picture is refused before it is decoded.
    if (qint64(size.width()) * size.height() > MaxPicturePixels)
        return unreadable(QStringLiteral("图片太大（%1 × %2 像素）").arg(size.width()).arg(size.height()));
    const QImage image = reader.read();
    if (image.isNull())
        return unreadable(QStringLiteral("它不是有效的PNG图片（%1）").arg(reader.errorString()));
    // Assigned only after a full read, so a failed load leaves the viewer as it was.
    m_picture = QPixmap::fromImage(image);
    placePicture();
    return { Loading::Loaded, QString() };
}

QSize PictureViewer::pictureSize() const
{
    return m_picture.size();
}

void PictureViewer::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placePicture();
}

void PictureViewer::placePicture()
{
    if (m_picture.isNull())
        return;
    constexpr int Margin = 3;
    // Room is the viewport less the margin on both sides, but at least 1 by 1. A viewport of 206
    // by 156 leaves 200 by 150: a 400 by 200 picture shrinks to 200 by 100 and lies at 3, 28. A
    // smaller picture is not enlarged.
    const QSize room = (m_scrollArea->viewport()->size() - QSize(2 * Margin, 2 * Margin)).expandedTo(QSize(1, 1));
    QSize shown = m_picture.size();
    if (shown.width() > room.width() || shown.height() > room.height())
        shown.scale(room, Qt::KeepAspectRatio);
    // Scaling can round a side down to nothing: 4000 by 2 in a room 200 wide gives a height of 0,
    // raised here to 1.
    shown = shown.expandedTo(QSize(1, 1));
    m_pictureLabel->setPixmap(
        shown == m_picture.size() ? m_picture : m_picture.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_pictureLabel->resize(shown);
    // With the margins added back the canvas matches the viewport, so no scroll bars are called
    // for.
    const QSize canvas = room + QSize(2 * Margin, 2 * Margin);
    m_scrollArea->widget()->resize(canvas);
    m_pictureLabel->move((canvas.width() - shown.width()) / 2, (canvas.height() - shown.height()) / 2);
}

void PictureViewer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        fitToPicture();
}

void PictureViewer::fitToPicture()
{
    // The outer size is the picture plus 20 by 50 pixels, whatever the frame takes.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize outer = pictureSize() + QSize(20, 50);
    // resize() sets the client area, hence the frame is taken off; a changed size also brings
    // resizeEvent() and with it placePicture().
    resize(outer - frame);
}

bool openAttachment(CodeDatabase& db, QWidget* parent, qint64 idSuffix, const QString& imageGuid)
{
    PictureViewer viewer(parent ? parent->window() : nullptr);
    const PictureViewer::Loading loading = viewer.loadPicture(imageGuid);
    if (loading.outcome == PictureViewer::Loading::Missing) {
        Dialogs::warning(parent, QApplication::applicationDisplayName(), QStringLiteral("附件文件不存在！"));
        db.clearImageGuid(idSuffix);
        return false;
    }
    if (loading.outcome == PictureViewer::Loading::Unreadable) {
        Dialogs::warning(parent, QApplication::applicationDisplayName(),
            QStringLiteral("无法打开附件图片：") + loading.cause + QChar(u'\r')
                + QDir::toNativeSeparators(PictureViewer::picturePath(imageGuid)));
        // True tells the caller to keep its row, not that the picture was shown.
        return true;
    }
    Dialogs::execModal(&viewer);
    return true;
}
