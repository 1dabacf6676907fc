#include "commandline.h"

#include "commandoutput.h"
#include "data/apppaths.h"
#include "data/codedatabase.h"
#include "data/errors.h"
#include "decoder/designationdecoder.h"
#include "equivalents/equivalentfinder.h"
#include "sizecommand.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <memory>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace CommandLine {

namespace {

    const QCommandLineOption DecodeOption(
        QStringLiteral("decode"), QStringLiteral("解析型号：每个部分一行，各列以 TAB 分隔"));
    const QCommandLineOption EquivalentsOption(
        QStringLiteral("equivalents"), QStringLiteral("列出型号在其他品牌的对应型号"));
    const QCommandLineOption BrandOption(
        QStringLiteral("brand"), QStringLiteral("按此品牌的代码解析；不给时试遍所有品牌"), QStringLiteral("品牌"));
    const QCommandLineOption ToOption(QStringLiteral("to"),
        QStringLiteral("只对照到此品牌，可多次给出（用于 --equivalents）"), QStringLiteral("品牌"));
    const QCommandLineOption SizeOption(QStringLiteral("size"),
        QStringLiteral("按尺寸查型号：内径×外径×宽度，如 \"25*52*15\"、\"25*52\"、\"1-1/4in*2.328in\""),
        QStringLiteral("尺寸"));
    const QCommandLineOption ToleranceOption(QStringLiteral("tolerance"),
        QStringLiteral("尺寸允许的误差，毫米，如 0.1 或 0.5；不给时只列尺寸相同的（用于 --size）"), QStringLiteral("MM"));
    const QCommandLineOption TypeOption(
        QStringLiteral("type"), QStringLiteral("只列此类型的轴承，如 深沟球轴承（用于 --size）"), QStringLiteral("类型"));
    const QCommandLineOption HelpOption(
        QStringList { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("显示本帮助"));
    const QCommandLineOption VersionOption(
        QStringList { QStringLiteral("v"), QStringLiteral("version") }, QStringLiteral("显示版本"));

    const QList<QCommandLineOption>& options()
    {
        static const QList<QCommandLineOption> all { DecodeOption, EquivalentsOption, BrandOption, ToOption, SizeOption,
            ToleranceOption, TypeOption, HelpOption, VersionOption };
        return all;
    }

    // Parses the arguments (without the program name); whether that went well is the caller's
    // to ask.
    bool parseInto(QCommandLineParser& parser, const QStringList& arguments)
    {
        // "-2RS" is one unknown option, not the three letters 2, R and S.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions(options());
        return parser.parse(QStringList { QStringLiteral("Kelvarion") } + arguments);
    }

    // "--brand <品牌>", as the option is written on the command line.
    QString spelling(const QCommandLineOption& option)
    {
        QStringList names;
        for (const QString& name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        QString text = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            text += QStringLiteral(" <%1>").arg(option.valueName());
        return text;
    }

    // Columns a terminal gives the text: Chinese characters take two.
    int columns(const QString& text)
    {
        int width = 0;
        for (const QChar c : text)
            width += c.unicode() >= 0x2E80 ? 2 : 1;
        return width;
    }

    // Lines of standard input; a line longer than any designation keeps only what shows that it
    // is too long, so one endless line cannot take all memory.
    QStringList readDesignationLines(QTextStream& in)
    {
        QStringList lines;
        QString line;
        bool any = false;
        const auto finish = [&] {
            const QString designation = line.trimmed();
            if (!designation.isEmpty())
                lines << designation;
            line.clear();
            any = false;
        };
        while (!in.atEnd()) {
            const QString chunk = in.read(64 * 1024);
            for (const QChar c : chunk) {
                if (c == u'\n') {
                    finish();
                    continue;
                }
                any = true;
                if (line.size() <= Decoder::MaxDesignationLength + 1)
                    line += c;
            }
        }
        if (any)
            finish();
        return lines;
    }

    struct Request
    {
        QString brand;
        QStringList targets; // --to
        QStringList designations;
        bool readInput = false;
    };

    // Parses the arguments or throws what is wrong with them. The parser's own messages are in
    // English; the mistakes a user makes get ours.
    void parseChecked(QCommandLineParser& parser, const QStringList& arguments)
    {
        const std::pair<const QCommandLineOption&, QString> missing[] {
            { BrandOption, QStringLiteral("品牌名称") },
            { ToOption, QStringLiteral("品牌名称") },
            { SizeOption, QStringLiteral("尺寸，如 \"25*52*15\"") },
            { ToleranceOption, QStringLiteral("误差（毫米）") },
            { TypeOption, QStringLiteral("轴承类型") },
        };
        for (const auto& [option, what] : missing) {
            const QString name = QStringLiteral("--") + option.names().constFirst();
            if (!arguments.isEmpty() && arguments.constLast() == name)
                throw AppError(QStringLiteral("%1 后面缺少%2").arg(name, what));
        }
        if (!parseInto(parser, arguments)) {
            if (parser.unknownOptionNames().isEmpty())
                throw AppError(parser.errorText());
            QStringList unknown;
            for (const QString& argument : arguments) {
                if (argument == QLatin1String("--"))
                    break;
                const QString name
                    = argument.section(u'=', 0, 0).remove(0, argument.startsWith(QLatin1String("--")) ? 2 : 1);
                if (argument.startsWith(u'-') && parser.unknownOptionNames().contains(name))
                    unknown << argument;
            }
            throw AppError(QStringLiteral("未知的选项：%1（以 - 开头的型号写在 -- 之后）")
                               .arg(unknown.join(QStringLiteral("、"))));
        }
    }

    // withTargets: --to is an option of --equivalents only.
    Request parse(const QStringList& arguments, bool withTargets = false)
    {
        QCommandLineParser parser;
        parseChecked(parser, arguments);
        for (const QCommandLineOption& option : { ToleranceOption, TypeOption }) {
            if (parser.isSet(option))
                throw AppError(QStringLiteral("--%1 只能与 --size 一起使用").arg(option.names().constFirst()));
        }
        if (!withTargets && parser.isSet(ToOption))
            throw AppError(QStringLiteral("--to 只能与 --equivalents 一起使用"));
        Request request;
        request.brand = parser.value(BrandOption);
        request.targets = parser.values(ToOption);
        for (const QString& argument : parser.positionalArguments()) {
            if (argument == QLatin1String("-"))
                request.readInput = true;
            else
                request.designations << argument;
        }
        if (request.designations.isEmpty() && !request.readInput)
            throw AppError(withTargets
                    ? QStringLiteral("用法：Kelvarion --equivalents [--brand 品牌] [--to 对应品牌] 型号… （或用 - 从标准输入读取）")
                    : QStringLiteral("用法：Kelvarion --decode [--brand 品牌] 型号… （或用 - 从标准输入读取）"));
        return request;
    }

    QString errorText(const std::exception& error)
    {
        const AppError* app = dynamic_cast<const AppError*>(&error);
        QString message = app ? app->message() : QString::fromLocal8Bit(error.what());
        message.replace(u'\r', u'\n');
        return CommandOutput::printable(message);
    }

    // The decoder of the brand named by --brand, or of every brand.
    std::unique_ptr<Decoder::DesignationDecoder> openDecoder(CodeDatabase& dataModule, const QString& brand)
    {
        int brandId = 0;
        if (!brand.trimmed().isEmpty()) {
            const std::optional<BrandEntry> found = CodeDatabase::findBrand(dataModule.brands(), brand);
            if (!found)
                throw AppError(QStringLiteral("没有名为“%1”的品牌").arg(brand));
            brandId = int(found->id);
        }
        return std::make_unique<Decoder::DesignationDecoder>(dataModule, brandId);
    }

} // namespace

Command commandOf(const QStringList& arguments)
{
    QCommandLineParser parser;
    parseInto(parser, arguments); // a mistake is the command's to report
    if (parser.isSet(HelpOption))
        return Command::Help;
    if (parser.isSet(VersionOption))
        return Command::Version;
    // --size with --decode is a mistake the size command reports.
    if (parser.isSet(SizeOption))
        return Command::Size;
    if (parser.isSet(EquivalentsOption))
        return Command::Equivalents;
    if (parser.isSet(DecodeOption))
        return Command::Decode;
    return Command::Window;
}

QString helpText()
{
    // QCommandLineParser::helpText() would head the lines in English.
    QString text = QStringLiteral("用法：Kelvarion [选项] [型号…]\n"
                                  "不带 --decode、--equivalents、--size 时打开程序窗口。型号写作 - 时逐行读取标准输入。\n\n"
                                  "选项：\n");
    int width = 0;
    for (const QCommandLineOption& option : options())
        width = qMax(width, columns(spelling(option)));
    for (const QCommandLineOption& option : options()) {
        const QString names = spelling(option);
        text += QStringLiteral("  ") + names + QString(width - columns(names) + 2, u' ') + option.description() + u'\n';
    }
    text += QStringLiteral("\n退出状态：0 全部解释或对照（--size：有相符的型号），1 有未能解释或对照的部分（--size：没有相符的型号），"
                           "2 出错\n");
    return text;
}

QString versionText()
{
    return QStringLiteral("Kelvarion %1\n").arg(QLatin1String(KELVARION_VERSION));
}

int runConsole(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
#ifdef Q_OS_WIN
    // A console shows bytes in its own code page (936 on Chinese Windows); we speak UTF-8.
    // Files and pipes get UTF-8 as they are.
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR)
        SetConsoleOutputCP(CP_UTF8);
    if (GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR)
        SetConsoleCP(CP_UTF8);
#endif
    QTextStream in(stdin), out(stdout), err(stderr);
    const QStringList arguments = app.arguments().mid(1);
    return run(commandOf(arguments), arguments, AppPaths::baseDir(), in, out, err);
}

int run(Command command, const QStringList& arguments, const QString& directory, QTextStream& in, QTextStream& out,
    QTextStream& err)
{
    switch (command) {
    case Command::Help:
        out << helpText() << Qt::flush;
        return AllExplained;
    case Command::Version:
        out << versionText() << Qt::flush;
        return AllExplained;
    case Command::Decode:
        return runDecode(arguments, directory, in, out, err);
    case Command::Equivalents:
        return runEquivalents(arguments, directory, in, out, err);
    case Command::Size:
        return runSize(arguments, out, err);
    case Command::Window:
        break;
    }
    err << helpText() << Qt::flush;
    return Failed;
}

int runDecode(
    const QStringList& arguments, const QString& directory, QTextStream& in, QTextStream& out, QTextStream& err)
{
    std::unique_ptr<CodeDatabase> dataModule;
    std::unique_ptr<Decoder::DesignationDecoder> decoder;
    Request request;
    try {
        request = parse(arguments);
        dataModule = std::make_unique<CodeDatabase>(directory);
        decoder = openDecoder(*dataModule, request.brand);
    } catch (const std::exception& error) {
        err << errorText(error) << Qt::endl;
        return Failed;
    }
    if (request.readInput)
        request.designations << readDesignationLines(in);
    const bool brandGiven = !request.brand.trimmed().isEmpty();
    int status = AllExplained;
    try {
        for (const QString& line : request.designations) {
            if (!CommandOutput::printLine(*decoder, line, brandGiven, out, err))
                status = SomeUnknown;
        }
        out.flush();
    } catch (const std::exception& error) {
        err << errorText(error) << Qt::endl;
        return Failed;
    }
    return status;
}

int runEquivalents(
    const QStringList& arguments, const QString& directory, QTextStream& in, QTextStream& out, QTextStream& err)
{
    std::unique_ptr<CodeDatabase> dataModule;
    std::unique_ptr<Decoder::DesignationDecoder> decoder;
    std::unique_ptr<Equivalents::EquivalentFinder> finder;
    Request request;
    try {
        request = parse(arguments, true);
        dataModule = std::make_unique<CodeDatabase>(directory);
        decoder = openDecoder(*dataModule, request.brand);
        finder = std::make_unique<Equivalents::EquivalentFinder>(dataModule->connection());
        for (QString& target : request.targets) {
            const QString name = finder->brandName(target);
            if (name.isEmpty())
                throw AppError(QStringLiteral("没有名为“%1”的品牌").arg(target));
            target = name;
        }
    } catch (const std::exception& error) {
        err << errorText(error) << Qt::endl;
        return Failed;
    }
    if (request.readInput)
        request.designations << readDesignationLines(in);
    int status = AllExplained;
    try {
        for (const QString& designation : request.designations) {
            const Decoder::Decoding d = decoder->decode(designation);
            const QStringList targets = request.targets.isEmpty() ? finder->targetBrands(d) : request.targets;
            if (!CommandOutput::printEquivalents(d, targets, *finder, out))
                status = SomeUnknown;
        }
        out.flush();
    } catch (const std::exception& error) {
        err << errorText(error) << Qt::endl;
        return Failed;
    }
    return status;
}

int runSize(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QString size, tolerance, type;
    try {
        QCommandLineParser parser;
        parseChecked(parser, arguments);
        if (parser.isSet(DecodeOption) || parser.isSet(EquivalentsOption))
            throw AppError(QStringLiteral("--size 不能与 --decode、--equivalents 一起使用"));
        // The tables are the same at every maker: a brand would narrow nothing.
        for (const QCommandLineOption& option : { BrandOption, ToOption }) {
            if (parser.isSet(option))
                throw AppError(QStringLiteral("--%1 不能与 --size 一起使用").arg(option.names().constFirst()));
        }
        // "--size 25 52 15" unquoted: the numbers after it are part of the size.
        size = (QStringList { parser.value(SizeOption) } + parser.positionalArguments()).join(u' ');
        tolerance = parser.value(ToleranceOption);
        type = parser.value(TypeOption);
    } catch (const std::exception& error) {
        err << errorText(error) << Qt::endl;
        return Failed;
    }
    return SizeCommand::run(size, tolerance, type, out, err);
}

} // namespace CommandLine
