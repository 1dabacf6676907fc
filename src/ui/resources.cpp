#include "resources.h"

#include <QDir>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initResourcesOnce()
{
    Q_INIT_RESOURCE(kelvarion);
}

void initKelvarionResources()
{
    static const bool done = (initResourcesOnce(), true);
    Q_UNUSED(done);
}
