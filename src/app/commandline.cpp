#include "commandline.h"

#include "data/errors.h"
#include "data/codedatabase.h"
#include "decoder/designationdecoder.h"
#include "equivalents/equivalentfinder.h"

#include <QTextStream>
#include <memory>

namespace CommandLine {

namespace {

    const QString DecodeOption = QStringLiteral("--decode");
    const QString BrandOption = QStringLiteral("--brand");
    const QString EquivalentsOption = QStringLiteral("--equivalents");
    const QString ToOption = QStringLiteral("--to");

    // Text from the database or the arguments on its way to a terminal: an escape, a bell or a
    // NUL in a name would act on the terminal (clear it, set its title) instead of showing.
    // Every C0 and C1 control but TAB and line feed becomes U+FFFD.
    QString printable(const QString& text)
    {
        QString out = text;
        for (QChar& c : out) {
            if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n')
                c = QChar::ReplacementCharacter;
        }
        return out;
    }

    // One field of a TAB-separated line: no TAB or line break may split it.
    QString field(const QString& text)
    {
        QString out = text;
        for (QChar& c : out) {
            if (c == u'\t' || c == u'\n' || c == u'\r')
                c = u' ';
        }
        return printable(out.simplified());
    }

    // Three more fields after the explanation: "d=25", "D=52", "B=15" on the basic designation's
    // row when a table has its dimensions, empty otherwise, so every line has the same columns.
    QString dimensionFields(const Decoder::DecodedPart& part)
    {
        if (!part.dimensions)
            return QStringLiteral("\t\t\t");
        const BearingDimensions::Dimensions& d = *part.dimensions;
        const auto number = [](double v) { return QString::number(v, 'g', 10); };
        return QStringLiteral("\t%1=%2\tD=%3\t%4=%5")
            .arg(d.boreLabel, number(d.bore), number(d.outside), d.widthLabel, number(d.width));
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

    // withTargets: --to is an option (of --equivalents), not a designation.
    Request parse(const QStringList& arguments, bool withTargets = false)
    {
        Request request;
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString& a = arguments[i];
            if (a == DecodeOption || a == EquivalentsOption)
                continue;
            if (withTargets && a == ToOption) {
                if (i + 1 >= arguments.size())
                    throw AppError(QStringLiteral("--to 后面缺少品牌名称"));
                request.targets << arguments[++i];
                continue;
            }
            if (withTargets && a.startsWith(ToOption + u'=')) {
                request.targets << a.mid(ToOption.size() + 1);
                continue;
            }
            if (a == BrandOption) {
                if (i + 1 >= arguments.size())
                    throw AppError(QStringLiteral("--brand 后面缺少品牌名称"));
                request.brand = arguments[++i];
            } else if (a.startsWith(BrandOption + u'=')) {
                request.brand = a.mid(BrandOption.size() + 1);
            } else if (a == QStringLiteral("-")) {
                request.readInput = true;
            } else {
                request.designations << a;
            }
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
        return printable(message);
    }

    // The decoder of the brand named by --brand, or of every brand.
    std::unique_ptr<Decoder::DesignationDecoder> openDecoder(CodeDatabase& dataModule, const QString& brand)
    {
        int brandId = 0;
        if (!brand.trimmed().isEmpty()) {
            brandId = Decoder::DesignationDecoder::brandIdByName(dataModule.connection(), brand);
            if (brandId < 0)
                throw AppError(QStringLiteral("没有名为“%1”的品牌").arg(brand));
        }
        return std::make_unique<Decoder::DesignationDecoder>(dataModule.connection(), brandId);
    }

    // One part's row: designation, position, code, category (the bearing type for the basic
    // designation), explanation and the three dimension fields. False when the explanation does
    // not decode.
    bool printPart(const Decoder::DesignationDecoder& decoder, const QString& designation,
        const Decoder::DecodedPart& part, QTextStream& out)
    {
        const QString category = part.category.isEmpty() ? part.bearingType : part.category;
        bool unreadable = false;
        const QString explanation = decoder.explanation(part, &unreadable);
        out << field(designation) << u'\t' << Decoder::positionText(part.kind) << u'\t' << field(part.code) << u'\t'
            << field(category) << u'\t' << field(explanation) << dimensionFields(part) << u'\n';
        return !unreadable;
    }

    // Every designation of a line with its own rows, then the "略过" row of what was set aside.
    // Notes go to `note`: the brand read by, readings that could go more than one way, and for
    // each decoding that needs checking one that starts with "需核对". False when anything needs
    // checking.
    template<typename Note>
    bool printLine(const Decoder::DesignationDecoder& decoder, const QString& line, const QString& chosenBrand,
        QTextStream& out, const Note& note)
    {
        const Decoder::LineDecoding reading = decoder.decodeLine(line);
        bool clean = reading.isClean();
        for (const Decoder::Decoding& d : reading.designations) {
            for (const Decoder::DecodedPart& part : d.parts)
                clean = printPart(decoder, d.designation, part, out) && clean;
            QStringList notes = d.notes;
            // Which brand was read by is worth knowing when every brand was tried or the line
            // named its own; stdout stays the table.
            if (!d.brand.isEmpty() && (chosenBrand.trimmed().isEmpty() || !d.namedBrand.isEmpty())) {
                QString chosen = QStringLiteral("按 %1 的代码解析").arg(d.brand);
                if (!d.namedBrand.isEmpty())
                    chosen += QStringLiteral("（行中写明的品牌）");
                if (!d.otherBrands.isEmpty())
                    chosen += QStringLiteral("，同样能解释的品牌：") + d.otherBrands.join(QStringLiteral("、"));
                notes.prepend(chosen);
            }
            for (const QString& text : notes)
                note(d.designation + QStringLiteral("：") + text);
            if (!d.isClean())
                note(Decoder::checkText() + QStringLiteral("：") + d.designation + QStringLiteral("：") + d.doubt);
        }
        if (const auto aside = reading.setAsidePart())
            printPart(decoder, reading.line, *aside, out);
        if (!reading.doubt.isEmpty())
            note(Decoder::checkText() + QStringLiteral("：") + reading.line + QStringLiteral("：") + reading.doubt);
        if (reading.designations.isEmpty() && reading.setAside.isEmpty())
            note(line + QStringLiteral("：没有内容"));
        return clean;
    }

} // namespace

bool isDecodeCommand(const QStringList& arguments)
{
    return arguments.contains(DecodeOption);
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
        const AppError* app = dynamic_cast<const AppError*>(&error);
        QString message = app ? app->message() : QString::fromLocal8Bit(error.what());
        message.replace(u'\r', u'\n');
        err << printable(message) << Qt::endl;
        return Failed;
    }
    if (request.readInput)
        request.designations << readDesignationLines(in);
    // Messages name designations and brands from the arguments and the file.
    const auto note = [&](const QString& text) { err << printable(text) << Qt::endl; };
    int status = AllExplained;
    try {
        for (const QString& line : request.designations) {
            if (!printLine(*decoder, line, request.brand, out, note))
                status = SomeUnknown;
        }
        out.flush();
    } catch (const std::exception& error) {
        const AppError* app = dynamic_cast<const AppError*>(&error);
        note(app ? app->message() : QString::fromLocal8Bit(error.what()));
        return Failed;
    }
    return status;
}

bool isEquivalentsCommand(const QStringList& arguments)
{
    return arguments.contains(EquivalentsOption);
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
            if (targets.isEmpty()) {
                status = SomeUnknown;
                const QString why = d.tooLong ? Decoder::tooLongText() : QStringLiteral("没有找到基本代号，无法对照");
                out << field(d.designation) << QStringLiteral("\t\t\t") << field(why) << u'\n';
                continue;
            }
            for (const QString& target : targets) {
                const Equivalents::Equivalent e = finder->equivalent(d, target);
                // A code of secondary meaning without counterpart is named, but the row can be ordered.
                if (e.incomplete())
                    status = SomeUnknown;
                out << field(d.designation) << u'\t' << field(e.brand) << u'\t' << field(e.designation) << u'\t'
                    << field(e.notes()) << u'\n';
            }
        }
        out.flush();
    } catch (const std::exception& error) {
        err << errorText(error) << Qt::endl;
        return Failed;
    }
    return status;
}

} // namespace CommandLine
