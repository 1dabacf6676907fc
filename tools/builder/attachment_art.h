#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Cross-section sketches attached to sample codes. They are drawn at build time so the sample data needs no binary
// pictures. Needs a QGuiApplication (fonts); the caller owns it.

// A 420x300 white picture for `kind`, or a null image when the kind is unknown.
QImage drawAttachmentPicture(const QString& kind);

// Every kind drawAttachmentPicture() knows, in a stable order.
QStringList attachmentPictureKinds();
