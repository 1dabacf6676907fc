#include "smallicons.h"

#include "resources.h"

#include <QCoreApplication>

namespace SmallIcons {

namespace {

    QList<QIcon> icons;

    void release()
    {
        icons.clear(); // no picture may outlive the application object
    }

} // namespace

const QList<QIcon>& all()
{
    if (icons.isEmpty()) {
        initKelvarionResources();
        for (int k = 0; k < 6; ++k)
            icons << QIcon(QStringLiteral(":/listicons/%1.png").arg(k));
        qAddPostRoutine(release);
    }
    return icons;
}

} // namespace SmallIcons
