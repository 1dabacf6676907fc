// kvbuild SOURCE_DIR OUTPUT_DIR: builds the sample database with fresh key material.
#include "samplebuilder.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // pictures are drawn with fonts
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: kvbuild SOURCE_DIR OUTPUT_DIR\n");
        return 2;
    }
    try {
        const SampleBuilder::Summary summary = SampleBuilder::build(args.at(1), args.at(2));
        std::printf("kvbuild: %d codes, %d brands, %d tips, %d pictures, %d codes with a feature key\n",
            summary.codes, summary.brands, summary.tips, summary.pictures, summary.keyedCodes);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kvbuild: %s\n", error.what());
        return 1;
    }
}
